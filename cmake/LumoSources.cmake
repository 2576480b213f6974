# Every C++ source below the given folders of the calling CMakeLists.txt's folder (any depth), in out.
function(lumo_sources out)
    set(found "")
    foreach(folder ${ARGN})
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND found ${sources})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
