@echo off
rem Unregisters the Pelmet.dll builds of this folder (see register.cmd):
rem   unregister.cmd        every build this Windows runs
rem   unregister.cmd x64    only the 64-bit build (x86: only the 32-bit build)
rem Needs an administrator prompt, as registering does.
call "%~dp0register.cmd" /u %*
