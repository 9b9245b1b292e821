# Sourced by the benchmark scripts: a signed version-info package and a parser package for
# one test game, made with the built tool and served from a loopback server.
#
#   make_packages TOOL SCRATCH INFO_FILLER PARSER_FILLER [KEY_DIR]
#     keys in SCRATCH/keys (a fresh pair, or the publisher.key and publisher.pub of KEY_DIR
#     for a build that trusts only that key), packages in SCRATCH/srv; the fillers are bytes
#     of random text (it compresses little, so the packages come out near the sizes wanted)
#     in the document and the script. Sets guid, package, info_size and parser_size.
#   serve_packages SERVER_BIN SCRATCH
#     serves SCRATCH/srv until the script exits; sets base (ending in "/").

guid='{0B1E5C3A-6F2D-4B8E-9C7A-1D2E3F4A5B6C}'
package=0B1E5C3A-6F2D-4B8E-9C7A-1D2E3F4A5B6C.zip

filler() { head -c "$1" /dev/urandom | base64 -w 76 | sed 's/^/; /'; }

make_packages() {
  local tool=$1 scratch=$2 info_filler=$3 parser_filler=$4 key_dir=${5:-}
  mkdir -p "$scratch/srv"
  if [[ -n $key_dir ]]; then
    mkdir -p "$scratch/keys"
    cp "$key_dir/publisher.key" "$key_dir/publisher.pub" "$scratch/keys/"
  else
    "$tool" keygen --out "$scratch/keys" >/dev/null
  fi
  {
    printf '[Game]\r\nVersion=2\r\nPatchName=patch.exe\r\nPatchFileSize=1048576\r\n'
    # the digest of 1 MiB of zero bytes: a signed update must carry one
    printf 'PatchFileSha256=30e14955ebf1352266dc2ff8067e68104607e750abb9d3b36582b8af909fcb58\r\n'
    printf 'PatchFileLinks=One;http://one.invalid/\r\n'
    filler "$info_filler"
  } >"$scratch/v0.ini"
  {
    echo 'program Parser;'
    filler "$parser_filler" | sed 's/^; /\/\/ /'
    echo 'begin end.'
  } >"$scratch/Parser.pas"
  "$tool" pack-info --guid "$guid" --key "$scratch/keys/publisher.key" \
    --out "$scratch/srv/$package" "$scratch/v0.ini" >/dev/null
  "$tool" pack-parser --key "$scratch/keys/publisher.key" \
    --in "$scratch/Parser.pas" --out "$scratch/srv/Parser.zip" >/dev/null
  info_size=$(stat -c %s "$scratch/srv/$package")
  parser_size=$(stat -c %s "$scratch/srv/Parser.zip")
}

serve_packages() {
  local server_bin=$1 scratch=$2 port
  # The server runs until its standard input closes.
  coproc server { "$server_bin" serve "$scratch/srv"; }
  trap 'exec {server[1]}>&-; wait' EXIT
  read -r port <&"${server[0]}"
  base=http://127.0.0.1:$port/
}
