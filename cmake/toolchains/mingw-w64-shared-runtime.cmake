# The whole Windows app, cross-built with mingw-w64 against the Windows SDK (scripts/windows-sdk.sh):
# Qt's qt.toolchain.cmake loads this one (QT_CHAINLOAD_TOOLCHAIN_FILE). The programs link the
# shared MinGW runtime, as Qt and libmpv do, and ship its DLLs.
set(KESTREL_MINGW_SHARED_RUNTIME ON)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
