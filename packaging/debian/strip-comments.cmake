# Run by cpack on the staged files before it packs them: drops the .comment section (compiler
# version strings) from the stripped programs and library, as Debian's own build tools do.
find_program(OBJCOPY objcopy REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
    if(IS_SYMLINK ${file})
        continue()
    endif()
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        execute_process(COMMAND ${OBJCOPY} --remove-section=.comment ${file}
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
