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
target_compile_options(quizhost_common INTERFACE -Wall -Wextra)

option(QUIZHOST_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
if(QUIZHOST_SANITIZE)
    target_compile_options(quizhost_common INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quizhost_common INTERFACE -fsanitize=address,undefined)
endif()

# The parts of the program it loads when it needs them (the windows, the
# sounds), built into one folder of the build tree.
set(QUIZHOST_PARTS_DIR "${CMAKE_BINARY_DIR}/lib/quizhost")
# ... and installed: the package's private library folder.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(QUIZHOST_PARTS_INSTALL_DIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/quizhost")
else()
    set(QUIZHOST_PARTS_INSTALL_DIR "lib/quizhost")
endif()

# quizhost_program_part(target file-name): target becomes the loadable part
# lib<file-name>.so; it binds its own symbols to itself, finds the other parts
# beside it, and must leave nothing unresolved. Its other symbols are bound
# lazily (see ProgramParts): read-only relocations, without binding at load.
function(quizhost_program_part target file_name)
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${file_name}
        LIBRARY_OUTPUT_DIRECTORY ${QUIZHOST_PARTS_DIR}
        BUILD_RPATH "$ORIGIN"
        INSTALL_RPATH "$ORIGIN")
    target_link_options(${target} PRIVATE
        LINKER:-z,relro LINKER:-Bsymbolic LINKER:--no-undefined)
endfunction()
