#pragma once
// KVZ_PRINTF_FORMAT(f, a): the compiler checks the printf-style arguments of
// a function whose format string is parameter f and whose arguments start at
// parameter a (counting `this` as 1 in a member function). MinGW's runtime
// formats as C99 does, which GCC checks as gnu_printf there; MSVC has no such
// check.
#include <cstdio>

#if defined(__MINGW32__)
#define KVZ_PRINTF_FORMAT(f, a) __attribute__((format(__MINGW_PRINTF_FORMAT, f, a)))
#elif defined(__GNUC__)
#define KVZ_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define KVZ_PRINTF_FORMAT(f, a)
#endif
