# fenk_add_subfolders(): add_subdirectory for every folder below the calling one that holds a CMakeLists.txt,
# nearest first, so that a new room or test folder needs no edit of a shared list.
function(fenk_add_subfolders)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    list(SORT lists)
    foreach(list IN LISTS lists)
        get_filename_component(folder ${list} DIRECTORY)
        if(NOT folder MATCHES "/corpus")
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()
