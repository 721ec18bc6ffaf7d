#!/bin/sh
# Dependencies point down: the show's code includes no SDL or libxmp header, the safety and file
# parts include no back end, and nothing under src/ includes the tools. Prints every include that
# points up and fails if there is one.
cd "$1" || exit 1
found=0
check() {  # folders, forbidden include pattern, why
    hits=$(grep -rnE "^#include [<\"]($2)" $1 2>/dev/null)
    if [ -n "$hits" ]; then echo "$3:"; echo "$hits"; found=1; fi
}
check "src/driver src/music src/data src/display src/anim src/scenes src/common" "SDL|xmp" "the show's code reaches SDL or libxmp"
check "src/safety src/files" "platform/(live|web|virtual)/" "safety or files reach a back end"
check "src/safety src/files" "SDL|xmp" "safety or files reach SDL or libxmp"
check "src" "(art|flash|song|velk-data|velk-render|writers)/|analysis\.h|report\.h" "src reaches the tools"
check "src/platform/host" "platform/(live|web|virtual|sound)/|SDL|xmp" "the host reaches above itself"
exit $found
