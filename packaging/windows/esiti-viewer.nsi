; The per-user Windows installer, made by tools/make-installer.sh, which runs
; makensis in a folder holding program/ (the files to install), the icon and the two
; lists it writes from program/ (files.nsh, unfiles.nsh), so that the uninstaller
; removes exactly what this installer put there. Defines: VERSION, OUTFILE, ICON,
; SIZE_KB. In Italian or German: the user's display language chooses, Italian
; when it is neither (the first language is the default); so do the guide it shows
; and the names of its Start-menu entries. The script is UTF-8 (-INPUTCHARSET UTF8).
; 64-bit: the 32-bit stub does nothing where Wine has no 32-bit support.
Target amd64-unicode
Unicode true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define APP "esiti-viewer"
!define PUBLISHER "esiti-viewer"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
; "Open with" for .xml files: the program is listed among those offered, the
; default program for XML stays what it was.
!define APP_KEY "Software\Classes\Applications\${APP}.exe"
!define OPENWITH_KEY "Software\Classes\.xml\OpenWithList\${APP}.exe"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${APP} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "ProductName" "${APP}"
VIAddVersionKey /LANG=1040 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di ${APP}"
VIAddVersionKey /LANG=1040 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "ProductName" "${APP}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "FileDescription" "Installation von ${APP}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${APP}.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\$(GuideFile)"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(ReadGuide)"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Italian"
!insertmacro MUI_LANGUAGE "German"

LangString ProgramSection ${LANG_ITALIAN} "${APP} (il programma, la guida, l'esempio)"
LangString ProgramSection ${LANG_GERMAN} "${APP} (das Programm, die Anleitung, das Beispiel)"
LangString OpenWithSection ${LANG_ITALIAN} "Apri con ${APP} per i file XML"
LangString OpenWithSection ${LANG_GERMAN} "Öffnen mit ${APP} für XML-Dateien"
LangString ReadGuide ${LANG_ITALIAN} "Leggi la guida"
LangString ReadGuide ${LANG_GERMAN} "Die Anleitung lesen"
LangString GuideFile ${LANG_ITALIAN} "guida.html"
LangString GuideFile ${LANG_GERMAN} "anleitung.html"
LangString GuideShortcut ${LANG_ITALIAN} "Guida di ${APP}"
LangString GuideShortcut ${LANG_GERMAN} "Anleitung zu ${APP}"
LangString ProgramComment ${LANG_ITALIAN} "Mostra e verifica i file XML esiti ANAC (legge 190), in sola lettura"
LangString ProgramComment ${LANG_GERMAN} "Zeigt und prüft die XML-Dateien esiti der ANAC (Gesetz 190), nur zum Lesen"
LangString GuideComment ${LANG_ITALIAN} "Che cosa fa ${APP} e come leggere la verifica"
LangString GuideComment ${LANG_GERMAN} "Was ${APP} tut und wie die Prüfung zu lesen ist"

; An earlier installation is removed by its own uninstaller first, so that
; nothing of it (files it had and this version has not, keys, shortcuts) stays.
Function RemovePrevious
  ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ; _?= runs it in place and waits for it; it cannot delete itself then.
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
FunctionEnd

; The program's folder on the user's own PATH (HKCU\Environment, value Path), so
; that esiti-report runs from any command prompt: appended once by the installer,
; taken out by the uninstaller, the other entries left as they were and in their
; order, the value kept REG_EXPAND_SZ (its %VARIABLES% stay). A Path longer than
; NSIS's strings can hold whole is left as it is, rather than written back cut.

; $R2: the list $R0 (entries between ";") without the entries that are $R1 (case
; aside, a final "\" aside), the others as they were; $R7: 1 when there was one.
!macro WithoutEntry un
Function ${un}WithoutEntry
  StrCpy $R2 ""
  StrCpy $R7 0
  StrCpy $R8 0
  StrCpy $R9 $R0
  ${Do}
    StrCpy $R5 0
    ${Do}
      StrCpy $R6 $R9 1 $R5
      ${If} $R6 == ""
      ${OrIf} $R6 == ";"
        ${ExitDo}
      ${EndIf}
      IntOp $R5 $R5 + 1
    ${Loop}
    StrCpy $R3 $R9 $R5
    StrCpy $R4 $R3 "" -1
    ${If} $R4 == "\"
      StrCpy $R4 $R3 -1
    ${Else}
      StrCpy $R4 $R3
    ${EndIf}
    ${If} $R4 == $R1
      StrCpy $R7 1
    ${ElseIf} $R8 == 1
      StrCpy $R2 "$R2;$R3"
    ${Else}
      StrCpy $R2 $R3
      StrCpy $R8 1
    ${EndIf}
    ${If} $R6 == ""
      ${ExitDo}
    ${EndIf}
    IntOp $R5 $R5 + 1
    StrCpy $R9 $R9 "" $R5
  ${Loop}
FunctionEnd

; $R0: the user's Path; $R7: 1 when it can be changed (read whole, or missing:
; then $R0 is empty), else 0.
Function ${un}ReadUserPath
  StrCpy $R7 1
  ClearErrors
  ReadRegStr $R0 HKCU "Environment" "Path"
  ${If} ${Errors}
    StrCpy $R0 ""
    ; Missing, or there but not read (too long, another type): left alone then.
    StrCpy $R5 0
    ${Do}
      ClearErrors
      EnumRegValue $R6 HKCU "Environment" $R5
      ${If} ${Errors}
      ${OrIf} $R6 == ""
        ${ExitDo}
      ${EndIf}
      ${If} $R6 == "Path"
        StrCpy $R7 0
        ${ExitDo}
      ${EndIf}
      IntOp $R5 $R5 + 1
    ${Loop}
  ${EndIf}
  StrLen $R5 $R0
  ${If} $R5 >= ${NSIS_MAX_STRLEN_LESS_ONE}
    StrCpy $R7 0
  ${EndIf}
FunctionEnd
!macroend
!define /math NSIS_MAX_STRLEN_LESS_ONE ${NSIS_MAX_STRLEN} - 1
!insertmacro WithoutEntry ""
!insertmacro WithoutEntry "un."

Function AddToPath
  Call ReadUserPath
  ${If} $R7 == 0
    Return
  ${EndIf}
  StrCpy $R1 $INSTDIR
  Call WithoutEntry
  ${If} $R7 == 1
    Return ; there already
  ${EndIf}
  StrCpy $R4 $R0 "" -1
  ${If} $R0 == ""
    StrCpy $R0 $INSTDIR
  ${ElseIf} $R4 == ";"
    StrCpy $R0 "$R0$INSTDIR"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  StrLen $R5 $R0
  ${If} $R5 >= ${NSIS_MAX_STRLEN_LESS_ONE}
    Return ; it would not be written whole
  ${EndIf}
  WriteRegExpandStr HKCU "Environment" "Path" $R0
  ; Programs started from now on (a new command prompt) see it.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Function un.RemoveFromPath
  Call un.ReadUserPath
  ${If} $R7 == 0
    Return
  ${EndIf}
  StrCpy $R1 $INSTDIR
  Call un.WithoutEntry
  ${If} $R7 == 0
    Return
  ${EndIf}
  ${If} $R2 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $R2
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Section "$(ProgramSection)" SecProgram
  SectionIn RO
  Call RemovePrevious
  SetOutPath "$INSTDIR"
  !include "files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${APP}.exe" "" "" "" "" "" \
    "$(ProgramComment)"
  CreateShortcut "$SMPROGRAMS\$(GuideShortcut).lnk" "$INSTDIR\$(GuideFile)" "" "" "" "" "" \
    "$(GuideComment)"

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${APP}.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  Call AddToPath
SectionEnd

Section "$(OpenWithSection)" SecOpenWith
  WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "${APP}"
  WriteRegStr HKCU "${APP_KEY}\DefaultIcon" "" "$INSTDIR\${APP}.exe,0"
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".xml" ""
  WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\${APP}.exe" "%1"'
  WriteRegStr HKCU "${OPENWITH_KEY}" "" ""
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Call un.RemoveFromPath
  !include "unfiles.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The folder of per-user programs, when this was the only one in it.
  RMDir "$LOCALAPPDATA\Programs"

  Delete "$SMPROGRAMS\${APP}.lnk"
  ; Either language's, whichever the installation made.
  Delete "$SMPROGRAMS\Guida di ${APP}.lnk"
  Delete "$SMPROGRAMS\Anleitung zu ${APP}.lnk"

  DeleteRegKey HKCU "${APP_KEY}"
  DeleteRegKey HKCU "${OPENWITH_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.xml\OpenWithList"
  DeleteRegKey /ifempty HKCU "Software\Classes\.xml"
  DeleteRegKey HKCU "${UNINST_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
