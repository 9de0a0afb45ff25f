# The program's icon as a Windows icon file, drawn at build time from the same SVG that the
# Linux icon theme sizes come from (resources/lumo-manager.svg), and the resource script that
# puts it and the version into an executable. Uses rsvg-convert (librsvg2-bin) and icotool
# (icoutils), which scripts/build-windows installs from Debian.
enable_language(RC)

find_program(LUMO_RSVG_CONVERT rsvg-convert)
find_program(LUMO_ICOTOOL icotool)
if(NOT LUMO_RSVG_CONVERT OR NOT LUMO_ICOTOOL)
    message(FATAL_ERROR "The Windows icon is drawn with rsvg-convert and icotool: install Debian's librsvg2-bin and icoutils (scripts/build-windows does)")
endif()

set(LUMO_WINDOWS_ICON "${PROJECT_BINARY_DIR}/windows/lumo-manager.ico")

# The sizes Windows asks for: the small ones for title bars and lists, 48 for Explorer's
# icons, 256 for its large views. The small sizes are kept as bitmaps, which every part of
# Windows reads; 256 as PNG, as Windows does for that size.
set(icon_svg "${PROJECT_SOURCE_DIR}/resources/lumo-manager.svg")
set(icon_folder "${PROJECT_BINARY_DIR}/windows/icon")
set(icon_pngs)
set(icon_commands)
foreach(size 16 24 32 48 64 256)
    set(png "${icon_folder}/${size}.png")
    list(APPEND icon_pngs "${png}")
    list(APPEND icon_commands
        COMMAND ${LUMO_RSVG_CONVERT} --width ${size} --height ${size} --output "${png}" "${icon_svg}")
endforeach()
list(REMOVE_ITEM icon_pngs "${icon_folder}/256.png")
add_custom_command(OUTPUT "${LUMO_WINDOWS_ICON}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${icon_folder}"
    ${icon_commands}
    COMMAND ${LUMO_ICOTOOL} --create --output "${LUMO_WINDOWS_ICON}" ${icon_pngs} "--raw=${icon_folder}/256.png"
    DEPENDS "${icon_svg}"
    COMMENT "Drawing the Windows icon"
    VERBATIM)
add_custom_target(lumo_windows_icon DEPENDS "${LUMO_WINDOWS_ICON}")

# Gives `target` the icon and a version resource that names it `description`.
function(lumo_add_windows_resources target description)
    set(LUMO_ICON_FILE "${LUMO_WINDOWS_ICON}")
    set(LUMO_FILE_DESCRIPTION "${description}")
    get_target_property(LUMO_INTERNAL_NAME ${target} OUTPUT_NAME)
    if(NOT LUMO_INTERNAL_NAME)
        set(LUMO_INTERNAL_NAME ${target})
    endif()
    set(rc "${PROJECT_BINARY_DIR}/windows/${target}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/platform/windows/LumoManager.rc.in" "${rc}" @ONLY)
    # Compiled on its own: windres hands the compile definitions to the preprocessor through
    # a shell, and the program's (JUCE's quoted names with spaces) would not survive it.
    add_library(${target}_resources OBJECT "${rc}")
    # windres reads the icon, which the build draws: compile the script after it.
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${LUMO_WINDOWS_ICON}")
    add_dependencies(${target}_resources lumo_windows_icon)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_resources>)
endfunction()
