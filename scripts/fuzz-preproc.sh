#!/usr/bin/env bash
# Fuzzes the spreadsheet reader, the model checks and input.dat for a bounded time.
# Usage: scripts/fuzz-preproc.sh [seconds, default 120]
# Builds with clang and libFuzzer in build-fuzz; the corpus grows in build-fuzz/corpus, seeded
# with small models of both dialects; a crash leaves its input in build-fuzz/crash-*.
set -euo pipefail

cd "$(dirname "$0")/.."
SECONDS_TO_RUN=${1:-120}

bash scripts/install-missing.sh clang cmake googletest

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON </dev/null
cmake --build build-fuzz -j "$(bash scripts/build-jobs.sh)" --target spreadsheet_fuzz </dev/null

corpus=build-fuzz/corpus
mkdir -p "$corpus"
printf 'NODI\nid;x;y\n1;0;0\n2;0;3,5\nMATERIALI\nid;E;nu;gamma\n1;2,1E+08;0,3;78,5\n\
SEZIONI\nid;A;I;As\n1;0,01;1E-04;0\nASTE\nid;nodo_i;nodo_j;materiale;sezione;cerniera_j\n\
1;1;2;1;1;1\nVINCOLI\nnodo;ux;uy;rz\n1;1;1;1\nMOLLE\nnodo;kx\n2;100\n\
CARICHI_NODALI\ncaso;nodo;Fx;Fy;Mz\n"G; 1";2;1;;\nCARICHI_ASTE\ncaso;asta;tipo;direzione;q_i;a\n\
Q;1;concentrato;locale;5;1,5\nCEDIMENTI\ncaso;nodo;uy\nQ;1;-0,01\nPESO_PROPRIO\ncaso;fattore\n\
G;1\nCOMBINAZIONI\nnome;caso;coefficiente\nSLU;"G; 1";1,3\n' >"$corpus/seed-semicolon.csv"
printf '\xef\xbb\xbfNODI,,\r\nid,x,y\r\n1,0,0\r\n2,4.5,0\r\nMATERIALI\r\nid,E,G\r\n1,210,80\r\n\
SEZIONI\r\nid,A,I\r\n1,1,1\r\nASTE\r\nid,nodo_i,nodo_j,materiale,sezione\r\n1,1,2,1,1\r\n\
VINCOLI\r\nnodo,ux,uy,rz\r\n1,1,1,1\r\n# fine\r\n' >"$corpus/seed-comma.csv"

cd build-fuzz
./tests/stages/spreadsheet_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=4096 \
    -timeout=10 corpus
