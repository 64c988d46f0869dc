/* NewStringUTF expects modified UTF-8: no 4-byte sequences, no overlong forms
 * other than C0 80 for U+0000, and JVMs running with -Xcheck:jni abort on
 * anything else. SDL's error text is normally ASCII, but nothing guarantees
 * it, so start checks it here before handing it over. */
#include "error_text.h"

/* Length of the valid modified UTF-8 sequence at text, or 0 if the byte there
 * does not start one. The terminating zero is never part of a sequence. */
static size_t modified_utf8_sequence_length(const unsigned char *text)
{
    const unsigned char lead = text[0];
    if (lead >= 0x01 && lead <= 0x7F) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        if ((text[1] & 0xC0) != 0x80) {
            return 0;
        }
        const unsigned int value = ((lead & 0x1Fu) << 6) | (text[1] & 0x3Fu);
        return (value == 0 || value >= 0x80) ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0) {
        if ((text[1] & 0xC0) != 0x80 || (text[2] & 0xC0) != 0x80) {
            return 0;
        }
        const unsigned int value = ((lead & 0x0Fu) << 12) | ((text[1] & 0x3Fu) << 6) | (text[2] & 0x3Fu);
        return value >= 0x800 ? 3 : 0;
    }
    return 0;
}

bool is_modified_utf8(const char *text)
{
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        const size_t length = modified_utf8_sequence_length(p);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

void repair_modified_utf8(const char *text, char *buffer, size_t capacity)
{
    const unsigned char *p = (const unsigned char *)text;
    size_t used = 0;
    while (*p) {
        size_t length = modified_utf8_sequence_length(p);
        if (used + (length ? length : 1) >= capacity) {
            break;
        }
        if (length == 0) {
            buffer[used++] = '?';
            p++;
            continue;
        }
        for (size_t i = 0; i < length; i++) {
            buffer[used++] = (char)p[i];
        }
        p += length;
    }
    buffer[used] = '\0';
}
