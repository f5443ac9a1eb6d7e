# Sourced by the benchmarks: the win64 build and its Wine prefix (see
# build-env.sh, which takes the preset).
source "$(dirname "${BASH_SOURCE[0]}")/build-env.sh" win64
