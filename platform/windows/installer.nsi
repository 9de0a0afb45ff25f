; The installer of Lumo Manager for 64-bit Windows, built by scripts/package-windows with
; makensis (Debian's nsis), which passes:
;   VERSION      the program's version, e.g. 1.0.0
;   STAGE        the folder holding LumoManager.exe, lumo-manager.exe and the documents
;   ICON         the program's icon (.ico), drawn by the build
;   OUTFILE      where the installer is written
;
; It installs both programs into Program Files, puts "Lumo Manager" in the Start menu, offers
; Lumo Manager in the "Open with" list of .syx files (their default program is left as it is)
; and writes an uninstaller. The uninstaller removes the program and everything the installer
; wrote; the user's library and settings (%APPDATA%\Lumo Manager) stay unless the user ticks
; "My library and settings" on the uninstaller's list, or passes /REMOVEUSERDATA to a silent uninstall (/S).

!ifndef VERSION | STAGE | ICON | OUTFILE
    !error "makensis -DVERSION=... -DSTAGE=... -DICON=... -DOUTFILE=... (scripts/package-windows)"
!endif

Unicode true
; The programs are 64-bit; so is the installer, which then sees the 64-bit Program Files and
; registry without redirection.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Lumo Manager"
; The registry names the program by this one word (uninstall entry, file type).
!define PRODUCT_KEY "LumoManager"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_KEY}"
!define SYX_PROGID "${PRODUCT_KEY}.syx"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A later installer updates the same folder.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
; Program Files, the Start menu of all users and HKLM need an administrator.
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "LegalCopyright" "GNU General Public License, version 3"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\LumoManager.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Your library and settings in $APPDATA\${PRODUCT} stay for a later installation unless you tick them too. Click Uninstall to start."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SectionProgram
    SectionIn RO
    SetOutPath "$INSTDIR"
    File "${STAGE}\LumoManager.exe"
    File "${STAGE}\lumo-manager.exe"
    File "${STAGE}\README.txt"
    File "${STAGE}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; For every user of the machine, as the program is.
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\LumoManager.exe" "" "$INSTDIR\LumoManager.exe" 0 \
        SW_SHOWNORMAL "" "Exchange sounds with the Lumo synthesizer and update its firmware"

    ; Settings > Apps lists it, with its icon, size and uninstaller.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\LumoManager.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

    ; "Run" and other programs find LumoManager.exe by its name.
    WriteRegStr HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\LumoManager.exe" "" "$INSTDIR\LumoManager.exe"

    ; .syx files: Lumo Manager is offered in their "Open with" list. The file type's default
    ; program (the .syx key's own value) is not touched: the user chooses it.
    WriteRegStr HKLM "Software\Classes\${SYX_PROGID}" "" "System exclusive MIDI file"
    WriteRegStr HKLM "Software\Classes\${SYX_PROGID}\DefaultIcon" "" "$INSTDIR\LumoManager.exe,0"
    WriteRegStr HKLM "Software\Classes\${SYX_PROGID}\shell\open\command" "" '"$INSTDIR\LumoManager.exe" "%1"'
    WriteRegNone HKLM "Software\Classes\.syx\OpenWithProgids" "${SYX_PROGID}"
    WriteRegStr HKLM "Software\Classes\Applications\LumoManager.exe" "FriendlyAppName" "${PRODUCT}"
    WriteRegStr HKLM "Software\Classes\Applications\LumoManager.exe\shell\open\command" "" '"$INSTDIR\LumoManager.exe" "%1"'
    WriteRegStr HKLM "Software\Classes\Applications\LumoManager.exe\SupportedTypes" ".syx" ""
    System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

Section "un.${PRODUCT}" SectionUninstallProgram
    SectionIn RO
    Delete "$INSTDIR\LumoManager.exe"
    Delete "$INSTDIR\lumo-manager.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\Uninstall.exe"
    ; Only if nothing else was put there.
    RMDir "$INSTDIR"

    SetShellVarContext all
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\Microsoft\Windows\CurrentVersion\App Paths\LumoManager.exe"
    DeleteRegValue HKLM "Software\Classes\.syx\OpenWithProgids" "${SYX_PROGID}"
    DeleteRegKey /ifempty HKLM "Software\Classes\.syx\OpenWithProgids"
    DeleteRegKey /ifempty HKLM "Software\Classes\.syx"
    DeleteRegKey HKLM "Software\Classes\${SYX_PROGID}"
    DeleteRegKey HKLM "Software\Classes\Applications\LumoManager.exe"
    System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

; Not ticked unless asked: the library holds the user's own sounds.
Section /o "un.My library and settings" SectionUninstallUserData
    ; The user's own folder, whoever installed the program.
    SetShellVarContext current
    RMDir /r "$APPDATA\${PRODUCT}"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionUninstallProgram} "The programs, the Start menu entry and the .syx file registration."
    !insertmacro MUI_DESCRIPTION_TEXT ${SectionUninstallUserData} "Your patch library and settings in $APPDATA\${PRODUCT}. Left unticked, they stay for a later installation."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
    ; A silent uninstall keeps the user's data unless told otherwise on its command line.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVEUSERDATA" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SectionUninstallUserData} ${SF_SELECTED}
    ${EndIf}
FunctionEnd
