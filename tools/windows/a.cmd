@echo off
rem The memory settings of this machine, for the results folder of a calculation.
"%~dp0memoria.exe"
