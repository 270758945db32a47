# A Windows program finds its DLLs beside it and Qt's plugins in folders
# beside it: the target `windows_runtime` copies them into the folder of the
# programs (the build folder's top), so that the programs and the tests run
# from there, under Wine or on Windows, and the installer takes them from there.
set(ZOROZOD_QT_DLLS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
if(TARGET Qt6::Test)
  list(APPEND ZOROZOD_QT_DLLS Qt6::Test)
endif()
set(copies)
foreach(dll ${ZOROZOD_QT_DLLS})
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${dll}> ${CMAKE_BINARY_DIR})
endforeach()
foreach(plugin QWindowsIntegrationPlugin QOffscreenIntegrationPlugin QMinimalIntegrationPlugin)
  if(TARGET Qt6::${plugin})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${plugin}> ${CMAKE_BINARY_DIR}/platforms)
  endif()
endforeach()
if(TARGET Qt6::QWindowsVistaStylePlugin)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
       ${CMAKE_BINARY_DIR}/styles)
endif()
# The compiler's own runtime, which Qt's DLLs and the programs share.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${found}")
    find_file(found_${dll} ${dll} PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH REQUIRED)
    set(found ${found_${dll}})
  endif()
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${found} ${CMAKE_BINARY_DIR})
endforeach()
# Without a display (the tests' offscreen platform) Qt draws text only with
# the fonts in lib/fonts beside the programs: the host's Liberation fonts,
# whose metrics are those of the fonts the windows ask for.
file(GLOB ZOROZOD_TEST_FONTS /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/liberation/*.ttf)
if(ZOROZOD_TEST_FONTS)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib/fonts
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZOROZOD_TEST_FONTS} ${CMAKE_BINARY_DIR}/lib/fonts)
endif()
add_custom_target(windows_runtime
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/platforms ${CMAKE_BINARY_DIR}/styles
  ${copies}
  COMMENT "The DLLs and plugins the Windows programs need, beside them")
