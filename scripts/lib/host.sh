# What this host can run.

# Succeeds when this host executes 32-bit x86 programs. Some hosts of the same
# kind lack the kernel's 32-bit support, and any 32-bit program then fails with
# "Exec format error", whatever packages are installed; so the answer comes
# from running one, written into folder $1 (not /tmp, which may forbid
# running programs). PELMET_HOST_RUNS_32BIT=1 or 0 forces the answer.
host_runs_32bit() {  # host_runs_32bit <folder>
  case ${PELMET_HOST_RUNS_32BIT:-} in
    1) return 0 ;;
    0) return 1 ;;
    "") ;;
    *) echo "PELMET_HOST_RUNS_32BIT must be 1 or 0, not '$PELMET_HOST_RUNS_32BIT'" >&2; return 2 ;;
  esac
  local probe status=0
  probe=$(mktemp -p "$1" probe32.XXXXXX)
  # The smallest static i386 ELF program: a 52-byte file header, one 32-byte
  # loadable segment header, then `xor ebx,ebx; mov eax,1; int 0x80`, the
  # system call exit(0). Built from bytes so that no 32-bit tool chain is needed.
  printf '%s' 'f0VMRgEBAQAAAAAAAAAAAAIAAwABAAAAVIAECDQAAAAAAAAAAAAAADQAIAABAAAAAAAAAAEAAAAAAAAAAIAECACABAhdAAAAXQAAAAUAAAAAEAAAMdu4AQAAAM2A' |
    base64 -d >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null || status=$?
  rm -f "$probe"
  return "$status"
}
