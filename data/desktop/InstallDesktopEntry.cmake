# Run by "cmake --install": writes the desktop entry with the installed program's absolute path
# in Exec= and TryExec=, so that it works when the install's bin/ is not on PATH. Expects
# source (the entry as kept in the source tree), program (the installed program's path) and
# destination (the folder to write into, DESTDIR included).

# Exec= is a command line: a path with anything but plain characters is quoted, and inside the
# quotes the four characters the quoting rules reserve are escaped. Both keys are strings, in
# which a backslash is written twice.
set(exec_path "${program}")
if(NOT exec_path MATCHES "^[A-Za-z0-9_./+,:@=-]+$")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec_path "${exec_path}")
  set(exec_path "\"${exec_path}\"")
endif()
string(REPLACE "\\" "\\\\" exec_path "${exec_path}")
string(REPLACE "\\" "\\\\" try_path "${program}")

file(READ "${source}" entry)
string(REPLACE "\nExec=tessaline " "\nExec=${exec_path} " entry "${entry}")
string(REPLACE "\nTryExec=tessaline\n" "\nTryExec=${try_path}\n" entry "${entry}")
file(MAKE_DIRECTORY "${destination}")
file(WRITE "${destination}/tessaline.desktop" "${entry}")
message(STATUS "Installing: ${destination}/tessaline.desktop")
