# The data folders beside the executables, assembled at every build: the files of the source tree are copied in,
# then each generator of tools/gen writes its pictures, sounds and videos there as
#   <generator> <data folder> <seed>
# with the seed LUMO_DATA_SEED, which varies their colours, textures and noise, never a size, a shape, a glyph or a
# digit. Nothing generated is kept in the source tree.

set(LUMO_DATA_SEED 1 CACHE STRING "Seed of the generated data (a whole number from 0 to 4294967295)")
if(NOT LUMO_DATA_SEED MATCHES "^[0-9]+$")
    message(FATAL_ERROR "LUMO_DATA_SEED must be a whole number, not '${LUMO_DATA_SEED}'")
endif()

find_package(PkgConfig REQUIRED)
# The picture generators draw with Cairo (tools/gen/Drawing.h).
pkg_check_modules(LUMO_GEN_CAIRO REQUIRED IMPORTED_TARGET GLOBAL cairo)

# lumo_data_folder(<target> <folder> DIRECTORIES <source folders…> [FILES <root> <paths below it…>])
# The target <target> (part of every build) fills <folder> with the contents of each source folder and with each
# file named, at the same path below <folder> as below <root>, then runs the generators that join it.
function(lumo_data_folder target folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "DIRECTORIES;FILES")
    set(commands "")
    foreach(directory ${arg_DIRECTORIES})
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${directory} ${folder})
    endforeach()
    if(arg_FILES)
        list(POP_FRONT arg_FILES root)
        foreach(path ${arg_FILES})
            get_filename_component(below ${path} DIRECTORY)
            list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${below}
                                 COMMAND ${CMAKE_COMMAND} -E copy ${root}/${path} ${folder}/${path})
        endforeach()
    endif()
    add_custom_target(${target}_files ${commands} COMMENT "Data files into ${folder}" VERBATIM)
    add_custom_target(${target} ALL)
    add_dependencies(${target} ${target}_files)
    set_property(TARGET ${target} PROPERTY LUMO_DATA_FOLDER ${folder})
endfunction()

# lumo_data_generator(<target> <sources…> [INTO <data folder targets…>] [LINK <libraries…>] [UNSEEDED])
# A generator program: built from the sources, linked with LINK (Cairo when none is named), and run into each data
# folder INTO names (the game's, lumo_data, when none is named) after that folder's files are copied. Every
# generator is listed in the global property LUMO_DATA_GENERATORS, which the generators' test reads. A generator
# still written for the older command line, <generator> <data folder>, is marked UNSEEDED: it runs without the
# seed, and the test checks only that it repeats its output.
function(lumo_data_generator target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "UNSEEDED" "" "INTO;LINK")
    if(NOT arg_INTO)
        set(arg_INTO lumo_data)
    endif()
    if(NOT arg_LINK)
        set(arg_LINK PkgConfig::LUMO_GEN_CAIRO)
    endif()
    add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE ${arg_LINK})
    set(seed ${LUMO_DATA_SEED})
    if(arg_UNSEEDED)
        set(seed "")
        set_property(GLOBAL APPEND PROPERTY LUMO_DATA_GENERATORS_UNSEEDED ${target})
    endif()
    foreach(data ${arg_INTO})
        get_property(folder TARGET ${data} PROPERTY LUMO_DATA_FOLDER)
        if(NOT folder)
            message(FATAL_ERROR "${target}: ${data} is not a data folder (lumo_data_folder)")
        endif()
        add_custom_target(${target}_into_${data} COMMAND ${target} ${folder} ${seed}
                          COMMENT "${target} into ${folder}" VERBATIM)
        add_dependencies(${target}_into_${data} ${data}_files)
        add_dependencies(${data} ${target}_into_${data})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY LUMO_DATA_GENERATORS ${target})
endfunction()
