#pragma once

// What every fuzz target sets up once: a private, empty configuration and data home (so no user
// file changes what the code under test sees), log lines kept off the standard error stream (they
// would drown libFuzzer's own output and slow every run), and a check that stops the run with a
// finding when an expectation about the code's result does not hold.

#include <QString>

#include <cstdio>
#include <cstdlib>

// Call from LLVMFuzzerInitialize. Returns the private directory (removed again at exit).
QString setUpFuzzEnvironment();

// The private directory of this run.
QString fuzzDirectory();

#define FUZZ_EXPECT(condition, what)                                                                    \
    do {                                                                                                \
        if (!(condition)) {                                                                             \
            std::fprintf(stderr, "fuzz expectation failed at %s:%d: %s\n  %s\n", __FILE__, __LINE__, \
                         #condition, what);                                                            \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)
