# What the machine's library is in the browser: the browser's own files in, and out what needs
# the host's processes or libpng (screenshots are made by the page there).
list(FILTER ZEF_PLATFORM_SOURCES EXCLUDE REGEX
  "(dos/host_process|dos/host_open_posix|dos/program_start|dos/file_time|/png|/script|/headless_host)\\.cpp$")
list(APPEND ZEF_PLATFORM_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/dos/program_start_web.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/dos/file_time_web.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/dos/host_open_web.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/browser_host.cpp)

# Every file of the web build: the shell unwinds with exceptions, and the debugging information
# of a native build would make the download many times larger.
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
