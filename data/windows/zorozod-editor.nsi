; The ZoroZod Editor's installer for Windows (64-bit), made with makensis:
;
;   makensis -DVERSION=2007.05.01 -DSTAGE=folder -DOUTFILE=setup.exe zorozod-editor.nsi
;
; STAGE holds the programs, the DLLs and plugins beside them, and files.nsh,
; which lists them for the installer and the uninstaller (scripts/windows.sh
; makes both). It installs into Program Files, adds the Start menu entry
; "ZoroZod Editor", opens .box files with the editor (a double click does what
; `zorozod-editor FILE` does) and registers the uninstaller, which removes all
; of it. What planners made with the editor (their toolboxes, backups and the
; settings key) is theirs and stays.
Unicode true
Target amd64-unicode
!include "LogicLib.nsh"

!define APP "ZoroZod Editor"
!define EXE "zorozod-editor.exe"
!define PROGID "ZoroZod.ToolBox"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APP}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
Icon "zorozod-editor.ico"
UninstallIcon "zorozod-editor.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "FileDescription" "${APP} Setup"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!include "${STAGE}/files.nsh"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  ; A toolbox opens in the editor.
  WriteRegStr HKLM "Software\Classes\.box" "" "${PROGID}"
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "ZoroZod Toolbox"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'

  ; Apps and features.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${APP}.lnk"
  ; .box is given back only while it is still the editor's.
  ReadRegStr $0 HKLM "Software\Classes\.box" ""
  ${If} $0 == "${PROGID}"
    DeleteRegKey HKLM "Software\Classes\.box"
  ${EndIf}
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The installed files one by one: nothing else in the folder is touched.
  !insertmacro UninstallFiles
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
