# Builds the programs and their tests as Windows programs with Debian's
# mingw-w64 (g++-mingw-w64-x86-64-posix); ctest runs them through Wine
# (wine64). With ZOROZOD_WINDOWS_QT naming a Qt built for mingw-w64 (the
# folder that holds its bin, lib and plugins), the editor is built too.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZOROZOD_WINDOWS_QT)
if(ZOROZOD_WINDOWS_QT)
  # Qt's own files for the target; its host tools (moc, rcc, uic) are Debian's.
  list(APPEND CMAKE_FIND_ROOT_PATH ${ZOROZOD_WINDOWS_QT})
  list(APPEND CMAKE_PREFIX_PATH ${ZOROZOD_WINDOWS_QT})
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
else()
  # One file per program: no runtime libraries to carry along.
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
