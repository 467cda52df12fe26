# Sourced by the demo tests with $top and $work set: a fresh copy of the demo in $work, laid out as
# tools/run-demo.sh lays it out, which becomes the working directory.
rm -rf "$work"
mkdir -p "$work"
cp -r "$top/examples/demo/scripts" "$top/examples/demo/zeph.ini" "$work/"
bash "$top/tools/prepare-demo.sh" "$work" || exit 1
cd "$work" || exit 1
