# The web build: programs of the kit as web pages, with emscripten (see tools/build-web).
#
#   funsprite_web_page(TARGET [FOLDER folder] [TITLE title])
#
# makes TARGET a page: FOLDER (default: the web folder's TARGET/) gets index.html,
# TARGET.js and TARGET.wasm, all the page needs; copy the folder to any web server.
set(FS_WEB_DIR ${PROJECT_BINARY_DIR}/pages CACHE PATH "Where the web build puts its pages")
set(FS_WEB_GAME "" CACHE PATH "A game folder of one's own, built instead of the template")
set(FS_WEB_GAME_PAGE "" CACHE PATH "Where that game's page goes")
set(FS_WEB_PAGE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../platform/web/page.html)

# Games wait inside MOVE, PAUSE and InputLine: Asyncify lets such a wait give the page back
# to the browser. Errors are C++ exceptions, thrown and caught across those waits.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(funsprite_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "FOLDER;TITLE" "")
  if(NOT page_FOLDER)
    if(FS_WEB_GAME_PAGE)
      set(page_FOLDER ${FS_WEB_GAME_PAGE})
    else()
      set(page_FOLDER ${FS_WEB_DIR}/${target})
    endif()
  endif()
  if(NOT page_TITLE)
    set(page_TITLE ${target})
  endif()
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${page_FOLDER})
  target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1)
  set(FS_PAGE_TITLE ${page_TITLE})
  set(FS_PAGE_SCRIPT ${target}.js)
  configure_file(${FS_WEB_PAGE_TEMPLATE} ${page_FOLDER}/index.html @ONLY)
endfunction()
