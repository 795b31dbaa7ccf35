# The Debian package, made by cpack from the install component "package"
# (scripts/package.sh): the programs, their files in /usr/share/dayvell, the
# menu entry, icons, AppStream metainfo, manual pages and the Debian
# copyright and changelog.
set(share_folder share)
set(doc_folder share/doc/dayvell)

set(dayvell_id io.dayvell.Dayvell)
set(package_folder ${CMAKE_SOURCE_DIR}/resources/package)
set(package_build ${CMAKE_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${package_build})

install(FILES ${CMAKE_SOURCE_DIR}/resources/dayvell.desktop
        DESTINATION ${share_folder}/applications RENAME ${dayvell_id}.desktop COMPONENT package)
install(FILES ${package_folder}/${dayvell_id}.metainfo.xml DESTINATION ${share_folder}/metainfo COMPONENT package)

# Icons: the drawing itself, and pictures of the sizes menus ask for.
install(FILES ${CMAKE_SOURCE_DIR}/resources/dayvell.svg
        DESTINATION ${share_folder}/icons/hicolor/scalable/apps RENAME ${dayvell_id}.svg COMPONENT package)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_files)
foreach(size 16 24 32 48 64 128 256)
  set(icon ${package_build}/icons/${size}/${dayvell_id}.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${package_build}/icons/${size}
                     COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/resources/dayvell.svg
                     DEPENDS ${CMAKE_SOURCE_DIR}/resources/dayvell.svg)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${share_folder}/icons/hicolor/${size}x${size}/apps COMPONENT package)
endforeach()

# Manual pages and the changelog are installed compressed, as Debian wants them.
set(compressed_files)
foreach(page ${DAYVELL_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${package_build}/${name}.gz
                     COMMAND gzip -9nc ${page} > ${package_build}/${name}.gz
                     DEPENDS ${page})
  list(APPEND compressed_files ${package_build}/${name}.gz)
  install(FILES ${package_build}/${name}.gz DESTINATION ${share_folder}/man/man1 COMPONENT package)
endforeach()
add_custom_command(OUTPUT ${package_build}/changelog.gz
                   COMMAND gzip -9nc ${package_folder}/changelog > ${package_build}/changelog.gz
                   DEPENDS ${package_folder}/changelog)
list(APPEND compressed_files ${package_build}/changelog.gz)
install(FILES ${package_build}/changelog.gz ${package_folder}/copyright DESTINATION ${doc_folder} COMPONENT package)
add_custom_target(package_files ALL DEPENDS ${icon_files} ${compressed_files})

# The programs lose the compilers' notes too, as Debian's own packages do.
install(CODE "foreach(program dayvell dayvell-tool)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DAYVELL_PACKAGE_PROGRAMS}/\${program}\"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()" COMPONENT package)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dayvell)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dayvell maintainers <maintainers@dayvell.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal diary with one formatted page per day")
# The summary above is the first line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Dayvell keeps one formatted entry for every calendar date and opens on
 today's page. Entries can be searched, printed, spell-checked and kept
 behind a password that encrypts them. The diary is an xBase table in the
 user's data folder; dayvell-tool checks, repairs, exports, imports, backs
 up and restores it from the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hunspell-en-us")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};Dayvell;package;/")
include(CPack)
