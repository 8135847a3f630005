@echo off
rem Registers the Pelmet.dll builds of this folder with the regsvr32 of their
rem own bitness: on 64-bit Windows x64\Pelmet.dll for 64-bit programs and
rem x86\Pelmet.dll for 32-bit programs, on 32-bit Windows x86\Pelmet.dll.
rem
rem   register.cmd          every build this Windows runs
rem   register.cmd x64      only the 64-bit build (x86: only the 32-bit build)
rem   register.cmd /u ...   unregisters instead (unregister.cmd does this)
rem
rem Registration is for all users and needs an administrator prompt. It
rem points at the DLLs where they are: keep this folder where it is.
setlocal EnableExtensions
set "here=%~dp0"
set "switch="
set "done=registered"
set "doing=Registering"
if /i "%~1"=="/u" (
  set "switch=/u"
  set "done=unregistered"
  set "doing=Unregistering"
  shift
)
set "only=%~1"
if "%only%"=="" goto :known
if /i "%only%"=="x64" goto :known
if /i "%only%"=="x86" goto :known
echo Unknown build "%only%": x64 or x86.
exit /b 2
:known

rem 64-bit Windows runs 64-bit and 32-bit programs; a 32-bit prompt there
rem sees its own bitness in PROCESSOR_ARCHITECTURE and reaches the 64-bit
rem system folder as Sysnative.
set "windows64="
set "system64=%SystemRoot%\System32"
if /i "%PROCESSOR_ARCHITECTURE%"=="AMD64" set "windows64=yes"
if defined PROCESSOR_ARCHITEW6432 (
  set "windows64=yes"
  set "system64=%SystemRoot%\Sysnative"
)
set failed=0
set denied=0
if defined windows64 (
  if /i not "%only%"=="x86" call :regsvr32 x64 "%system64%\regsvr32.exe" 64-bit
  if /i not "%only%"=="x64" call :regsvr32 x86 "%SystemRoot%\SysWOW64\regsvr32.exe" 32-bit
) else (
  if /i "%only%"=="x64" (
    echo This is 32-bit Windows: the 64-bit build cannot be used here.
    exit /b 2
  )
  call :regsvr32 x86 "%SystemRoot%\System32\regsvr32.exe" 32-bit
)
if %denied%==1 (
  echo.
  echo %doing% Pelmet needs an administrator prompt: open the Start menu,
  echo right-click "Command Prompt", choose "Run as administrator" and run
  echo this command there again.
)
exit /b %failed%

rem :regsvr32 <build folder> <regsvr32.exe> <bitness>
:regsvr32
"%~2" /s %switch% "%here%%~1\Pelmet.dll"
if errorlevel 1 (
  echo %doing% %~1\Pelmet.dll failed ^(regsvr32 exit code %errorlevel%^).
  set failed=1
  rem 5: the DLL refused, as it does without administrator rights.
  if %errorlevel%==5 set denied=1
) else (
  echo %~1\Pelmet.dll %done% for %~3 programs.
)
exit /b 0
