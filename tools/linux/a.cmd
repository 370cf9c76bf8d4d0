# The memory settings of this machine, for the results folder of a calculation. The package's
# command interpreter runs this script with the shell.
exec "${0%/*}/memoria.exe"
