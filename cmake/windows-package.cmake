# The Windows programs' icon, version information and manifest, and the release zip that
# `make windows` writes: build-windows/velk-<version>-windows-x64.zip.
enable_language(RC)

# The icon from the icon art velk-icons draws (under Wine), with the sizes Windows shows.
set(icons ${PROJECT_BINARY_DIR}/icons)
set(icon ${PROJECT_BINARY_DIR}/velk.ico)
find_program(CONVERT convert REQUIRED)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icon_pngs ${icons}/${size}x${size}/apps/velk.png)
endforeach()
add_custom_command(OUTPUT ${icon}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${icons}
                   COMMAND velk-icons ${icons}
                   COMMAND ${CONVERT} ${icon_pngs} ${icon}
                   DEPENDS velk-icons
                   COMMENT "Drawing the programs' icon")
add_custom_target(velk_icon DEPENDS ${icon})

set(manifest ${PROJECT_SOURCE_DIR}/packaging/windows/velk.manifest)
set(velk_description "velk: the show in a window, with sound")
set(velk-render_description "velk-render: the show offline")
set(velk-data_description "velk-data: the show's data")
foreach(program velk velk-render velk-data)
  set(description ${${program}_description})
  set(rc ${PROJECT_BINARY_DIR}/${program}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${program} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${program} PROPERTIES OBJECT_DEPENDS "${icon};${manifest}")
  add_dependencies(${program} velk_icon)
endforeach()

# The zip: the programs (stripped), our data in share/velk as the programs look for it, a README
# and the licences of what is linked in.
set(release velk-${PROJECT_VERSION}-windows-x64)
set(stage ${PROJECT_BINARY_DIR}/zip/${release})
set(zip ${PROJECT_BINARY_DIR}/${release}.zip)
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${zip}
                   COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip ${zip}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/share/velk
                   COMMAND ${CMAKE_STRIP} -o ${stage}/velk.exe $<TARGET_FILE:velk>
                   COMMAND ${CMAKE_STRIP} -o ${stage}/velk-render.exe $<TARGET_FILE:velk-render>
                   COMMAND ${CMAKE_STRIP} -o ${stage}/velk-data.exe $<TARGET_FILE:velk-data>
                   COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/data/velk.dat ${PROJECT_BINARY_DIR}/data/velk.s3m
                           ${stage}/share/velk
                   COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/README.txt ${stage}
                   COMMAND ${CMAKE_COMMAND} -E copy_directory ${VELK_WINDOWS_DEPS}/licenses ${stage}/licenses
                   COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
                           ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${release}
                   DEPENDS velk velk-render velk-data velk_show_data ${PROJECT_BINARY_DIR}/README.txt
                   COMMENT "Packing ${release}.zip")
add_custom_target(velk_zip ALL DEPENDS ${zip})
