# Sourced by the dialog's benchmark scripts (startup-vs-qt, dialog-idle-memory): the real
# program needs its built-in mirrors, so it runs from a build of its own whose mirrors are on
# this machine and which trusts only the demo key of samples/demo.
#
#   dialog_build BUILD_DIR
#     configures BUILD_DIR when it has no build yet (optimised; mirrors on
#     127.0.0.1:$DIALOG_BENCH_PORT, default 47820, apart from the demo's 47810 so both can
#     run at once) and builds what the scripts run. A build of the demo preset works too.
#   dialog_mirror BUILD_DIR SCRATCH
#     signs a version-info and a parser package with the demo key and serves them where
#     BUILD_DIR's mirrors point until the script exits. Sets run_parameters (the run's
#     command line: the update page of the test game), XDG_DATA_HOME, XDG_RUNTIME_DIR and
#     WINEPREFIX (fresh folders under SCRATCH: nothing of the user's own is read or written).

dialog_build() {
  local build_dir=$1 port=${DIALOG_BENCH_PORT:-47820} mirrors
  if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    mirrors=$(printf "http://127.0.0.1:$port/versioninfo/;%.0s" {1..16})
    cmake --preset release -B "$build_dir" -DCORVANE_BUILD_TESTS=OFF \
      "-DCORVANE_MIRRORS=${mirrors%;}" \
      "-DCORVANE_RESERVE_LIST_URL_BASE64=$(printf 'http://127.0.0.1:%s/versioninfo/mirrors.txt' \
        "$port" | base64 -w 0)" \
      "-DCORVANE_PUBLISHER_KEYS=$(cat samples/demo/publisher.pub)" >/dev/null
  fi
  cmake --build "$build_dir" -j2 --target corvane-startup-bench corvane-minimal-dialog \
    corvane-publish
}

dialog_mirror() {
  local build_dir=$1 scratch=$2 mirror port
  mirror=$(sed -n 's/^CORVANE_MIRRORS:[A-Z]*=\([^;]*\).*/\1/p' "$build_dir/CMakeCache.txt")
  if [[ ! $mirror =~ ^http://127\.0\.0\.1:([0-9]+)/versioninfo/$ ]]; then
    echo "$build_dir: its first mirror ($mirror) is not a loopback /versioninfo/ one" >&2
    exit 1
  fi
  port=${BASH_REMATCH[1]}
  rm -rf "$scratch"
  mkdir -p "$scratch/root" "$scratch/appdata" "$scratch/prefix"
  source bench/loopback-packages.sh
  # The tool's remarks on the test document are not the benchmark's business.
  make_packages "$build_dir/tools/publish/corvane-publish" "$scratch" 37000 150000 samples/demo \
    2>/dev/null
  ln -s ../srv "$scratch/root/versioninfo"
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$scratch/root" \
    >"$scratch/mirror.log" 2>&1 &
  dialog_mirror_pid=$!
  trap 'kill "$dialog_mirror_pid"; wait "$dialog_mirror_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    if curl -sf -o /dev/null "$mirror$package"; then
      break
    fi
    if ! kill -0 "$dialog_mirror_pid" 2>/dev/null; then
      echo "the mirror could not serve on 127.0.0.1:$port:" >&2
      cat "$scratch/mirror.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  mkdir -m 700 "$scratch/runtime"
  export XDG_DATA_HOME=$PWD/$scratch/appdata WINEPREFIX=$PWD/$scratch/prefix \
    XDG_RUNTIME_DIR=$PWD/$scratch/runtime
  run_parameters=("/GAMEGUID=$guid" /FORCEVER=1 /IGNOREGAMENOTINSTALLED /LANG=EN)
}
