#!/bin/sh
# The installer script of the local trial's demo patch. The patcher starts it
# with /bin/sh from its staging folder:
#   PatchApplyHost.sh -Root ROOT -Stage STAGE -ParentPid PID -LaunchArgs ARG...
# It waits until the patcher has ended, copies the unpacked files into the
# client folder (each file replaced by a rename, so a running copy is never
# written into), records the staged "Balance.ini" last, and starts the game
# again with the given arguments, each as it came.
set -u
root="" stage="" parent=""
while [ $# -gt 0 ]; do
  case "$1" in
    -Root) root="${2:-}"; shift 2 ;;
    -Stage) stage="${2:-}"; shift 2 ;;
    -ParentPid) parent="${2:-}"; shift 2 ;;
    -LaunchArgs) shift; break ;;
    *) shift ;;
  esac
done
[ -n "$root" ] && [ -d "$stage/extract" ] || exit 1
mkdir -p "$root/Log"
log() { printf '%s PatchApplyHost %s\n' "$(date '+%Y-%m-%d %H:%M:%S.%3N')" "$*" >> "$root/Log/Launcher.log"; }
# The trial's run script waits for this process and then the game.
echo $$ > "$root/Log/PatchApplyHost.pid"

waited=0
while [ -n "$parent" ] && kill -0 "$parent" 2>/dev/null; do
  sleep 0.2
  waited=$((waited + 1))
  [ "$waited" -lt 300 ] || { log "patcher $parent still running, giving up"; exit 1; }
done
log "patcher $parent ended; installing from $stage/extract"

cd "$stage/extract" || exit 1
find . -type d | while IFS= read -r d; do mkdir -p "$root/$d"; done
find . -type f ! -path ./PatchApplyHost.sh | while IFS= read -r f; do
  cp -p "$f" "$root/$f.patchnew" && mv -f "$root/$f.patchnew" "$root/$f" || log "cannot install $f"
  log "installed $f"
done
if [ -f "$stage/Balance.ini" ]; then
  cp "$stage/Balance.ini" "$root/Balance.ini.patchnew" && mv -f "$root/Balance.ini.patchnew" "$root/Balance.ini"
  log "recorded the new version"
fi

# The arguments may carry a password: they are passed on, never logged.
log "starting the game: $root/Client ($# arguments)"
cd "$root" || exit 1
chmod +x ./Client
exec ./Client "$@"
