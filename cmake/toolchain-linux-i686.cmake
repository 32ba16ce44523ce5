# 32-bit x86 Linux: the host program's pointer width and calling convention (stdcall exports,
# four-byte reference cells), built with the multilib compiler against Debian's i386 libraries.
# The kernel here refuses 32-bit programs, so ctest and the test discovery run them through
# qemu's user-mode emulator, which needs no binfmt registration.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# 64-bit file offsets and inode numbers: without them readdir and stat fail on large file systems.
set(CMAKE_C_FLAGS_INIT "-m32 -D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-m32 -D_FILE_OFFSET_BITS=64")
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)

# Only the i386 libraries and headers; programs (python, the emulator) are the build host's.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/include/x86_64-linux-gnu)

find_program(CORVANE_QEMU_I386 qemu-i386-static)
if(NOT CORVANE_QEMU_I386)
  message(FATAL_ERROR "No qemu-i386-static to run the 32-bit programs (Debian package qemu-user-static)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVANE_QEMU_I386})
