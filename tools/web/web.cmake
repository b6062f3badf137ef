# The browser build (emcmake cmake ... -DBW_WEB_PREFIX=DIR; ./play --web does
# it): SDL2 and Bullet come from BW_WEB_PREFIX (tools/web/deps.sh builds them),
# OpenGL is WebGL2, OpenAL is emscripten's Web Audio one, and the header-only
# libraries are the Debian ones. The game runs single-threaded in a page.
if(NOT BW_WEB_PREFIX OR NOT EXISTS "${BW_WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "BW_WEB_PREFIX must name the folder tools/web/deps.sh printed")
endif()

# The page's few lines of JavaScript (EM_ASM) name their arguments $0, $1.
add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
# libc++ 13 has coroutines only as <experimental/coroutine> (platform/core/coro.h),
# which clang 14 marks as going away in clang 15; that is this toolchain's age.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Content files are read with exceptions caught (a bad file is an error line).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(BW_WEB_FONTS /usr/share/fonts/truetype/dejavu)
if(NOT BW_WEB_CONTENT)
  set(BW_WEB_CONTENT "${CMAKE_SOURCE_DIR}/content")
endif()

# nlohmann-json, glm and stb from Debian, without the rest of /usr/include.
set(BW_WEB_HEADERS "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${BW_WEB_HEADERS}")
foreach(dir nlohmann glm stb)
  file(CREATE_LINK "/usr/include/${dir}" "${BW_WEB_HEADERS}/${dir}" SYMBOLIC)
endforeach()
set(BW_STB_INCLUDE "${BW_WEB_HEADERS}" CACHE PATH "stb headers" FORCE)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${BW_WEB_HEADERS}")
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm INTERFACE "${BW_WEB_HEADERS}")
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE "${BW_WEB_PREFIX}/include")
target_link_libraries(SDL2::SDL2 INTERFACE "${BW_WEB_PREFIX}/lib/libSDL2.a")
target_link_options(SDL2::SDL2 INTERFACE -sUSE_SDL=0)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${BW_WEB_PREFIX}/include/bullet")
foreach(lib BulletDynamics BulletCollision LinearMath)
  target_link_libraries(PkgConfig::BULLET INTERFACE "${BW_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()

add_library(OpenGL::GL INTERFACE IMPORTED)
target_compile_definitions(OpenGL::GL INTERFACE BW_GLES)
target_link_options(OpenGL::GL INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE openal)

# Called by app/ once the page's program exists.
function(bw_web_page target)
  # `$` does not survive CMake's link options: these come from a response file.
  set(rsp "${CMAKE_BINARY_DIR}/web-link.rsp")
  file(WRITE "${rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_link_options(${target} PRIVATE "@${rsp}"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sMINIFY_HTML=0 -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,ccall,addRunDependency,removeRunDependency -lidbfs.js
    "SHELL:--preload-file ${BW_WEB_CONTENT}@/content"
    # The UI's font is the system's on the desktop (fonts-dejavu-core); a page
    # brings its own, where the game looks first.
    # (SHELL: keeps CMake from folding the repeated flag into one.)
    "SHELL:--preload-file ${BW_WEB_FONTS}/DejaVuSans.ttf@/content/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${BW_WEB_FONTS}/DejaVuSans-Bold.ttf@/content/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${BW_WEB_CONTENT}")
endfunction()
