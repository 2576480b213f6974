# The level test (CTest "Levels"): reads every #include "…" under src/ and fails, naming the file and the include,
# when a file includes one of a higher level, or when engine or game code includes a platform header. No include
# is excused. The levels are written down in docs/architecture.md; keep the two in step.
# Input: SOURCE_DIR, the src/ folder. Run with cmake -DSOURCE_DIR=… -P Levels.cmake.
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR must name the src/ folder")
endif()

set(level_names
    "root types, util and geometry"
    "time, events, XML reading, host contracts"
    "resources, locales, fonts, images, media"
    "scene graph and registries"
    "widgets and effects"
    "screens and their manager"
    "host"
    "game framework"
    "game"
    "program")

# Path (relative to src/) → level; the first match wins, so single files come before their folder.
set(level_map
    "^lumo/core/(Object|ClassName|Exceptions|RuntimeException|Log|KindCache|KindTable|Updatable|Timed|EventHandler|EventProxy)\\.(h|cpp)$=0"
    "^lumo/util/ImageProcessor\\.(h|cpp)$=1"
    "^lumo/(util|geom)/=0"
    "^lumo/core/Loading\\.(h|cpp)$=5"
    "^lumo/(core|event)/=1"
    "^lumo/xml/(ElementTable|EffectTable)\\.cpp$=4"
    "^lumo/xml/(Registry|IVOFactory|VOFactory|TaskFactory)\\.(h|cpp)$=3"
    "^lumo/xml/=1"
    "^lumo/engine/(Application|DataManager|Storage|Vibration|ScreenSize)\\.(h|cpp)$=1"
    "^lumo/engine/CursorManager\\.(h|cpp)$=3"
    "^lumo/engine/ScreenManager\\.(h|cpp)$=5"
    "^lumo/engine/=2"
    "^lumo/(locale|font|image|media)/=2"
    "^lumo/vo/(VObject|ZPoint|ZRect|VOContainer|VOList|FocusHandler)\\.(h|cpp)$=3"
    "^lumo/ivo/(IVObject|IVOHandler|Interactive|Stateable)\\.(h|cpp)$=3"
    "^lumo/vo/effect/Effect\\.(h|cpp)$=3"
    "^lumo/(vo|ivo)/=4"
    "^lumo/screen/=5"
    "^lumo/se/=6"
    "^lumo/game/=7"
    "^game/screen/=7"
    "^game/=8"
    "^program/=9")

# Headers of the platform libraries: only the host (src/lumo/se) may include them.
set(platform_headers "^(SDL|cairo|fluidsynth|ogg/|vorbis/|theora/|ft2build|freetype|fontconfig/)")

function(level_of path out)
    foreach(entry IN LISTS level_map)
        string(REGEX MATCH "^(.*)=([0-9]+)$" _ "${entry}")
        set(pattern "${CMAKE_MATCH_1}")
        set(level "${CMAKE_MATCH_2}")  # before the next match overwrites it
        if(path MATCHES "${pattern}")
            set(${out} ${level} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

function(level_text level out)
    list(GET level_names ${level} name)
    set(${out} "level ${level} (${name})" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
list(SORT files)
set(failures "")
set(checked 0)
foreach(file IN LISTS files)
    level_of("${file}" from)
    if(from STREQUAL "")
        list(APPEND failures "src/${file}: no level (add its folder to the level map in cmake/Levels.cmake)")
        continue()
    endif()
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        math(EXPR checked "${checked} + 1")
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            set(target "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]+FT_")
            set(target "freetype")  # FreeType's macro includes
        else()
            continue()
        endif()

        if(target MATCHES "${platform_headers}" AND NOT from EQUAL 6)
            list(APPEND failures "src/${file}: includes the platform header ${target}, which only the host (src/lumo/se) may include")
            continue()
        endif()
        if(NOT line MATCHES "\"")
            continue()  # <…>: the standard library and libxml2
        endif()

        # Project includes are written from src/; a plain name is a neighbour in the same folder.
        if(EXISTS "${SOURCE_DIR}/${target}")
            set(resolved "${target}")
        elseif(dir AND EXISTS "${SOURCE_DIR}/${dir}/${target}")
            set(resolved "${dir}/${target}")
        else()
            list(APPEND failures "src/${file}: includes ${target}, which is not under src/")
            continue()
        endif()
        level_of("${resolved}" to)
        if(to STREQUAL "")
            list(APPEND failures "src/${file}: includes ${resolved}, which has no level")
            continue()
        endif()

        if(to GREATER from)
            level_text(${from} from_text)
            level_text(${to} to_text)
            list(APPEND failures "src/${file}: includes ${resolved}, which points up: ${from_text} → ${to_text}")
        elseif(from GREATER_EQUAL 7 AND from LESS 9 AND to EQUAL 6)
            # The game's targets link the engine only; the host is beside them, not below. The program (level 9)
            # is where the two meet.
            list(APPEND failures "src/${file}: includes the host header ${resolved}, but the game sees the engine only")
        endif()
    endforeach()
endforeach()

list(LENGTH files file_count)
if(failures)
    list(LENGTH failures failure_count)
    list(JOIN failures "\n" text)
    message(NOTICE "${text}")
    message(FATAL_ERROR "${failure_count} include(s) break the levels (levels: docs/architecture.md)")
endif()
message(STATUS "Levels: ${file_count} files, ${checked} includes, none points up")
