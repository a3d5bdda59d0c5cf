# Run with cmake -P at build time: writes a C++ source holding every file below WEB_DIR, with its
# content type and a strong validator made from its bytes, so that kx7214d serves its page
# without reading any file at run time.
#   cmake -DWEB_DIR=<folder> -DOUTPUT=<file.cpp> -P embed_web.cmake

# What browsers need to hear: with nosniff they refuse a script or style sheet served as anything
# else. A file of another kind stops the build rather than being served wrongly.
set(kx_type_html "text/html; charset=utf-8")
set(kx_type_js "text/javascript; charset=utf-8")
set(kx_type_mjs "text/javascript; charset=utf-8")
set(kx_type_css "text/css; charset=utf-8")
set(kx_type_svg "image/svg+xml")
set(kx_type_png "image/png")
set(kx_type_json "application/json")
set(kx_type_ico "image/x-icon")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${WEB_DIR} ${WEB_DIR}/*)
list(SORT files)

set(arrays "")
set(table "")
set(index 0)
foreach(file IN LISTS files)
    # The name goes into a C++ string and a URL as it is.
    if(NOT file MATCHES "^[A-Za-z0-9._/-]+$")
        message(FATAL_ERROR "web/${file}: use letters, digits, '.', '_', '-' and '/' in names")
    endif()
    get_filename_component(ext ${file} LAST_EXT)
    string(TOLOWER "${ext}" ext)
    string(SUBSTRING "${ext}" 1 -1 ext)
    if(NOT DEFINED kx_type_${ext})
        message(FATAL_ERROR "web/${file}: no content type is known for .${ext} "
            "(known: html js mjs css svg png json ico)")
    endif()
    file(READ ${WEB_DIR}/${file} hex HEX)
    file(SHA256 ${WEB_DIR}/${file} sha)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # An empty file still needs one element; its size says 0.
    if(size EQUAL 0)
        set(bytes "0")
    endif()
    string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}};\n")
    string(SUBSTRING "${sha}" 0 32 tag)
    string(APPEND table "        {\"/${file}\", \"${kx_type_${ext}}\", \"\\\"${tag}\\\"\",\n"
        "         {reinterpret_cast<const char*>(kFile${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()

string(CONCAT source "// Generated from web/ at build time: edit the files in web/ instead.\n"
    "#include \"service/web_files.h\"\n\n"
    "#include <array>\n\n"
    "namespace kx::service {\nnamespace {\n\n${arrays}\n} // namespace\n\n"
    "std::span<const WebFile> WebFiles() {\n"
    "    static const std::array<WebFile, ${index}> files{{\n${table}    }};\n"
    "    return files;\n}\n\n} // namespace kx::service\n")

# Written only when it changes, so that nothing is compiled again for a build that changed nothing.
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL source)
    file(WRITE ${OUTPUT} "${source}")
endif()
