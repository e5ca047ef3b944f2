# make cross: Linux ARM64 (the conversion route of Apple-silicon Macs) with
# clang, linked statically and run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang)  # GoogleTest enables C
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fuse-ld=lld -pthread")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
