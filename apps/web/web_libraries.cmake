# The libraries of the browser build, built for WebAssembly by scripts/web
# from Debian's source packages into POCKET_WEB_DEPS (a prefix with include/
# and lib/). They get the names the native build finds them under, so the
# engine and the game link them the same way.
set(POCKET_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly builds of SDL2, SDL2_mixer, Box2D and TinyXML")
set(POCKET_WEB_PACKAGE "" CACHE PATH "The game package the native build made (its folder holding Rez/)")
if(NOT POCKET_WEB_DEPS OR NOT EXISTS ${POCKET_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "POCKET_WEB_DEPS must name the prefix scripts/web builds the libraries into")
endif()
if(NOT POCKET_WEB_PACKAGE OR NOT EXISTS ${POCKET_WEB_PACKAGE}/Rez)
  message(FATAL_ERROR "POCKET_WEB_PACKAGE must name the native build's package folder (build/package)")
endif()

function(web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${POCKET_WEB_DEPS}/lib/${file})
  # Plain -I, not -isystem: emscripten's own include folders hold an old
  # SDL 1.3 whose SDL.h would otherwise be found first.
  set_target_properties(${target} PROPERTIES IMPORTED_NO_SYSTEM ON)
  target_include_directories(${target} INTERFACE ${ARGN})
endfunction()

web_library(SDL2::SDL2 libSDL2.a ${POCKET_WEB_DEPS}/include ${POCKET_WEB_DEPS}/include/SDL2)
web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a ${POCKET_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE SDL2::SDL2)
web_library(box2d::box2d libbox2d.a ${POCKET_WEB_DEPS}/include)

set(TINYXML_LIB ${POCKET_WEB_DEPS}/lib/libtinyxml.a)
set(TINYXML_INCLUDE ${POCKET_WEB_DEPS}/include)

# The browser build runs on one thread: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
