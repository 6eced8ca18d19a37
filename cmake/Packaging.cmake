# Install rules, desktop integration and the Debian package.
#
#   cmake --install build --prefix /some/prefix
#   cpack --config build/CPackConfig.cmake        (lumiko_<version>_<arch>.deb)
#
# The desktop entry, the AppStream metainfo and the icons share one
# application id; the files they come from are in resources/linux/ and
# resources/icons/.
include(GNUInstallDirs)

set(LUMIKO_APP_ID pl.lumiko.LumikoXD)
set(lumiko_linux_dir ${PROJECT_SOURCE_DIR}/resources/linux)

# Directories made on install get 0755 whatever the umask, so the package
# never carries group- or world-writable ones.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS lumiko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT UNIX OR APPLE)
    return()
endif()

# Full RELRO, as Debian links its own packages: every symbol is bound at
# start-up and the relocation table is then made read-only.
target_link_options(lumiko PRIVATE LINKER:-z,relro LINKER:-z,now)

install(FILES ${lumiko_linux_dir}/${LUMIKO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${lumiko_linux_dir}/${LUMIKO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# lumiko_icon_sizes comes from the top-level list; the same drawings serve as
# window icons there.
foreach(size IN LISTS lumiko_icon_sizes)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/lumiko.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${LUMIKO_APP_ID}.png)
endforeach()

# Debian wants the changelog and the manual page compressed at the highest
# level and without a name or time stamp in the header (-n), so that the
# package is the same byte for byte from one build to the next.
find_program(LUMIKO_GZIP gzip REQUIRED)
set(lumiko_gz_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging)
set(lumiko_gz_files)
foreach(name IN ITEMS changelog lumiko.1)
    add_custom_command(OUTPUT ${lumiko_gz_dir}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${lumiko_linux_dir}/${name} ${lumiko_gz_dir}/${name}
        COMMAND ${LUMIKO_GZIP} -9nf ${lumiko_gz_dir}/${name}
        DEPENDS ${lumiko_linux_dir}/${name}
        COMMENT "Compressing ${name}"
        VERBATIM)
    list(APPEND lumiko_gz_files ${lumiko_gz_dir}/${name}.gz)
endforeach()
add_custom_target(lumiko_compressed_docs ALL DEPENDS ${lumiko_gz_files})

# The package's documentation folder goes by the package name, not by the
# CMake project name that CMAKE_INSTALL_DOCDIR would use.
set(lumiko_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumiko)
install(FILES ${lumiko_linux_dir}/copyright ${lumiko_gz_dir}/changelog.gz
    DESTINATION ${lumiko_docdir})
install(FILES ${lumiko_gz_dir}/lumiko.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumiko)
set(CPACK_PACKAGE_VENDOR "Lumiko xD developers")
set(CPACK_PACKAGE_CONTACT "Lumiko xD developers <dev@lumiko.pl>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wieloliniowy opis statusu, kopiowany ze znakami LF")
# One paragraph a language; CPack turns the empty line into the " ." the
# control file needs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
Lumiko xD pozwala wpisać wieloliniowy opis statusu komunikatora (do 70
znaków, każdy koniec linii liczy się jako dwa), pokazuje go tak, jak
zobaczą go znajomi na liście, i kopiuje go do schowka ze znakami końca
linii LF zamiast CR LF.

Lumiko xD lets you type a multi-line messenger status description (up to
70 characters, each line break counting as two), previews it as a friends
list shows it and copies it to the clipboard with LF line breaks instead
of CR LF.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The window's fonts (Arial, and a metric match for MS Sans Serif) come from
# fonts-liberation; qt6-wayland is the Wayland platform plugin, loaded at run
# time and so unseen by dpkg-shlibdeps, which finds the libraries and adds
# them after these. qt6-translations-l10n holds Qt's Polish texts, also
# loaded at run time, as are libcanberra's PulseAudio player (which PipeWire's
# PulseAudio server answers too) and the sound theme its bell comes from.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, qt6-wayland, qt6-translations-l10n, libcanberra-pulse, sound-theme-freedesktop")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
