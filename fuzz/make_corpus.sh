#!/bin/sh
# Writes the fuzzer's seed corpus into the folder given (default
# fuzz/corpus): small files that reach each branch of the header scan.
set -eu
dir=${1:-fuzz/corpus}
mkdir -p "$dir"
px='\000\000\200\077\000\000\000\100\000\000\100\100'   # 1.0 2.0 3.0
seed() { printf "$2" > "$dir/$1"; }
seed valid            "PF\n1\n1\n-1.000000\n$px"
seed valid_2x2        "PF\n2\n2\n-1.000000\n$px$px$px$px"
seed crlf             "PF\r\n1\r\n1\r\n-1.000000\r\n$px"
seed lower_magic      "pf\n1\n1\n-1.000000\n$px"
seed grey_magic       "Pf\n1\n1\n-1.000000\n$px"
seed header_only      "PF\n0\n4\n-1.000000\n"
seed empty_plus_byte  "PF\n0\n4\n-1.000000\nx"
seed three_line       "PF\n1 1\n-1.000000\n$px\n"
seed short_body       "PF\n4\n4\n-1.000000\n$px"
seed negative         "PF\n-1\n1\n-1.000000\n$px"
seed huge_claim       "PF\n20000\n20000\n-1.000000\n$px"
seed past_int32       "PF\n2147483648\n1\n-1.000000\n$px"
seed nul_in_header    "PF\n1\000\n1\n-1.000000\n$px"
line4=$(printf '%0600d' 0)
seed long_line4       "PF\n1\n1\n$line4\n$px"
