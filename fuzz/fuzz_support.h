// Shared by the fuzz targets: a failure that stops the run with a readable reason.
#pragma once

#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the whole check one statement, so it can stand as the body of an unbraced
// if or for and still take its semicolon. The condition is evaluated once; the message arguments,
// which must begin with a printf format, only on failure, just before abort ends the run.
#define FUZZ_CHECK(cond, ...)                                                                                \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "check failed at %s:%d: %s\n  ", __FILE__, __LINE__, #cond);                \
            std::fprintf(stderr, __VA_ARGS__);                                                               \
            std::fprintf(stderr, "\n");                                                                      \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)
