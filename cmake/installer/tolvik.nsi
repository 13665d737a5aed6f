; The Windows setup program: tolvik.exe and the sample dictionary in the user's own programs folder,
; a Start-menu shortcut, the program offered under "Open with" for text files and its entry in
; "Apps & features". Everything goes to the current user's folders and HKCU, so no administrator
; rights are asked for. The user's settings and review log in %APPDATA%\Tolvik are the program's
; to write and stay on an update; the uninstaller removes them only when asked to.
;
; Built by the `installer` target (cmake/installer/CMakeLists.txt), which defines VERSION (1.0),
; VERSION_QUAD (1.0.0.0), PUBLISHER, EXE, DICTIONARY, ICON and OUTFILE, and picks the NSIS target
; (x86-unicode for the shipped program).

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh

!define APP_NAME "Толвик"
!define SHORTCUT "${APP_NAME}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvik"
!define CLASSES "Software\Classes"
; "Open with" for .txt: the application's own key, and a ProgID of its own for the newer shells.
!define APPLICATION_KEY "${CLASSES}\Applications\tolvik.exe"
!define PROGID "Tolvik.Dictionary"
!define SHCNE_ASSOCCHANGED 0x08000000

Name "${APP_NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SetCompressor /SOLID lzma
BrandingText "${APP_NAME} ${VERSION}"
InstallDir "$LOCALAPPDATA\Programs\Tolvik"
; An update goes where the program already is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\tolvik.exe"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "Tolvik"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы ${APP_NAME}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© ${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "OriginalFilename" "${OUTFILE_NAME}"

Section "!${APP_NAME}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; Over an earlier copy: the files are replaced; no tolvik.ini is put here, as one beside the
  ; program would make it a portable copy that keeps its settings in this folder.
  File "/oname=tolvik.exe" "${EXE}"
  File "/oname=slovar.txt" "${DICTIONARY}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\tolvik.exe"
  Call RegisterOpenWith
  Call RegisterUninstall
SectionEnd

Section /o "Ярлык на рабочем столе" SecDesktop
  CreateShortCut "$DESKTOP\${SHORTCUT}" "$INSTDIR\tolvik.exe"
SectionEnd

; Unticked on an update: the shortcut an earlier install made goes.
Section "-" SecDesktopRemoved
  ${IfNot} ${SectionIsSelected} ${SecDesktop}
    Delete "$DESKTOP\${SHORTCUT}"
  ${EndIf}
SectionEnd

Function .onInit
  ; An update keeps the desktop shortcut that the user chose before.
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
    !insertmacro SelectSection ${SecDesktop}
  ${EndIf}
FunctionEnd

; Offered under "Open with" for text files, never made their default program: .txt's own default
; and the user's choice are left alone.
Function RegisterOpenWith
  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "${APP_NAME}"
  WriteRegStr HKCU "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\tolvik.exe,0"
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".txt" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\tolvik.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\${PROGID}" "" "Словарь ${APP_NAME}"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\DefaultIcon" "" "$INSTDIR\tolvik.exe,0"
  WriteRegStr HKCU "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\tolvik.exe" "%1"'
  WriteRegNone HKCU "${CLASSES}\.txt\OpenWithProgids" "${PROGID}"
  WriteRegStr HKCU "${CLASSES}\.txt\OpenWithList\tolvik.exe" "" ""
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
FunctionEnd

Function RegisterUninstall
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tolvik.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecProgram} $0 ; in KiB, as "Apps & features" reads it
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
FunctionEnd

; What the user keeps in a folder: the settings, the review log and the settings' unfinished
; writes. Only these names go, and the folder only once it is empty, whatever else lies there.
!macro RemoveUserData FOLDER
  Delete "${FOLDER}\tolvik.ini"
  Delete "${FOLDER}\reviews.tsv"
  Delete "${FOLDER}\tlv*.tmp"
  RMDir "${FOLDER}"
!macroend

; The program's own files by name, never the folder's whole content: the folder may have been
; chosen by the user and hold other things.
Section "un.${APP_NAME}" UnSecProgram
  SectionIn RO
  Delete "$INSTDIR\tolvik.exe"
  Delete "$INSTDIR\slovar.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$LOCALAPPDATA\Programs" ; the user's programs folder, when nothing else is in it
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"

  DeleteRegKey HKCU "${APPLICATION_KEY}"
  DeleteRegKey HKCU "${CLASSES}\${PROGID}"
  DeleteRegValue HKCU "${CLASSES}\.txt\OpenWithProgids" "${PROGID}"
  DeleteRegKey HKCU "${CLASSES}\.txt\OpenWithList\tolvik.exe"
  ; The keys that held them go too once nothing else is in them, as a fresh profile lacks them.
  DeleteRegKey /ifempty HKCU "${CLASSES}\.txt\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.txt\OpenWithList"
  DeleteRegKey /ifempty HKCU "${CLASSES}\.txt"
  DeleteRegKey /ifempty HKCU "${CLASSES}\Applications"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  System::Call 'shell32::SHChangeNotify(i ${SHCNE_ASSOCCHANGED}, i 0, p 0, p 0)'
SectionEnd

; The user's data goes only on the user's own tick, never in a silent uninstall: an update's or an
; administrator's script must not cost anyone their history.
Section /o "un.удалить также мои настройки и историю повторений" UnSecUserData
  ${IfNot} ${Silent}
    !insertmacro RemoveUserData "$APPDATA\Tolvik"
    ; A portable copy's settings, which the user may have put beside the installed program.
    !insertmacro RemoveUserData "$INSTDIR"
    RMDir "$LOCALAPPDATA\Programs"
  ${EndIf}
SectionEnd
