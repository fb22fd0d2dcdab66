# The web build: programs of the kit as web pages, with emscripten (see tools/build-web).
#
#   funsprite_web_page(TARGET [FOLDER folder] [TITLE title] [ONE_FILE file.html])
#
# makes TARGET a page: FOLDER (default: the web folder's TARGET/) gets index.html,
# TARGET.js and TARGET.wasm, all the page needs; copy the folder to any web server.
# TARGET.html (in the web folder, or beside index.html for a game of one's own) is the same
# page in one file, which plays opened from disk. Both are written only by a build that
# succeeded.
set(FS_WEB_DIR ${PROJECT_BINARY_DIR}/pages CACHE PATH "Where the web build puts its pages")
set(FS_WEB_GAME "" CACHE PATH "A game folder of one's own, built instead of the template")
set(FS_WEB_GAME_PAGE "" CACHE PATH "Where that game's page goes")
set(FS_WEB_PAGE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../platform/web/page.html)
set(FS_WEB_PAGE_MAKER ${CMAKE_CURRENT_LIST_DIR}/../platform/web/make_page.py)
set(FS_WEB_NESTED_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/../platform/web/nested_exports.js)
find_program(FS_PYTHON python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)

# Games wait inside MOVE, PAUSE and InputLine: Asyncify lets such a wait give the page back
# to the browser. Errors are C++ exceptions, thrown and caught across those waits.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# WebAssembly's 16-byte vectors: the rows of sprites and screens a piece at a time.
add_compile_options(-msimd128)
add_link_options(-msimd128)

function(funsprite_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "FOLDER;TITLE;ONE_FILE" "")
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
  if(page_ONE_FILE)
    set(one_file ${page_ONE_FILE})
  elseif(FS_WEB_GAME_PAGE)
    set(one_file ${page_FOLDER}/${target}.html)
  else()
    set(one_file ${FS_WEB_DIR}/${target}.html)
  endif()
  set(built ${CMAKE_CURRENT_BINARY_DIR}/${target}-page)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${built})
  # The program runs in a worker of the page.
  target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IMPORTS=fs_page_sleep
    -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1 --post-js ${FS_WEB_NESTED_EXPORTS})
  string(REPLACE "&" "&amp;" title "${page_TITLE}")
  string(REPLACE "<" "&lt;" title "${title}")
  string(REPLACE ">" "&gt;" title "${title}")
  string(REPLACE "\"" "&quot;" title "${title}")
  set(FS_PAGE_TITLE "${title}")
  set(FS_PAGE_SCRIPT ${target}.js)
  configure_file(${FS_WEB_PAGE_TEMPLATE} ${built}/index.html @ONLY)
  # A new page or page maker makes the page again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${built}/index.html ${FS_WEB_PAGE_MAKER}
    ${FS_WEB_NESTED_EXPORTS})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${FS_PYTHON} ${FS_WEB_PAGE_MAKER} ${built}/index.html ${built}/${target}.js
            ${built}/${target}.wasm ${page_FOLDER} ${one_file}
    VERBATIM)
endfunction()
