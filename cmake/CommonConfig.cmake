# Settings every target of the project shares: language level, strict Qt
# string handling, warnings, and optional sanitizers for test builds.
add_library(quizhost_common INTERFACE)
target_compile_features(quizhost_common INTERFACE cxx_std_20)
target_compile_definitions(quizhost_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER)
target_compile_options(quizhost_common INTERFACE -Wall -Wextra -Wshadow)

option(QUIZHOST_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(QUIZHOST_SANITIZE)
    target_compile_options(quizhost_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quizhost_common INTERFACE -fsanitize=address,undefined)
endif()

# The test build (sanitizers on, as run-tests.sh makes it) fails on any
# warning; the package and the benchmarks' Release builds only show them.
option(QUIZHOST_WERROR "Treat compiler warnings as errors" ${QUIZHOST_SANITIZE})
if(QUIZHOST_WERROR)
    target_compile_options(quizhost_common INTERFACE -Werror)
endif()
