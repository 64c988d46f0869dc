/* The machine-dependent part of jni.h for 64-bit Windows, where the build's
 * JDK (a Linux one) has only its own. As JNI defines them for
 * Windows: exported functions are __declspec(dllexport), the calling
 * convention is __stdcall (which x64 ignores, so names stay undecorated),
 * and since long is 32 bits there, jint is a long and jlong a long long. */
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
