/* Turning SDL's error text into something NewStringUTF accepts. */
#ifndef KIRAVEL_ERROR_TEXT_H
#define KIRAVEL_ERROR_TEXT_H

#include <stddef.h>

/* Room for a repaired error text, terminator included. */
#define ERROR_TEXT_CAPACITY 1024

/* True when text is valid modified UTF-8 as the JVM checks it. */
bool is_modified_utf8(const char *text);

/* Copies text into buffer (capacity bytes), replacing every byte that does
 * not start or continue a valid modified UTF-8 sequence with '?'. Text
 * that does not fit is cut at a character boundary. */
void repair_modified_utf8(const char *text, char *buffer, size_t capacity);

#endif
