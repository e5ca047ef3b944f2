# make cross: Linux 32-bit x86 with g++ -m32, run natively; a 32-bit size_t
# and the x87 floating-point unit.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)  # GoogleTest enables C
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -pthread")
