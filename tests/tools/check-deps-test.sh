#!/usr/bin/env bash
# tools/check-deps passes on a one-way tree and fails, naming the fault, on a
# planted cycle, on planted undeclared includes (in a library, in a test
# through its helper header, in a fuzz target), on a library's use of a
# library it reaches only through another, on forbidden edges, on a seam
# cast back to the class behind it outside the tests, on a README whose
# "May depend on" line differs from the declared dependencies and on a
# library folder missing from the top README's layout table.
#   check-deps-test.sh CHECK_DEPS SOURCE_ROOT
set -uo pipefail
check=$1
source_root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

put() { # put FILE LINE...: writes the lines into FILE below the tree
  mkdir -p "$(dirname "$tree/$1")"
  local file=$1
  shift
  printf '%s\n' "$@" >"$tree/$file"
}

# Low <- Mid <- Top, and Top also uses its sub-folder library TopSub (<- Low)
# and Low itself. Each library's README names what it declares.
good_tree() {
  tree=$1
  put Low/CMakeLists.txt 'vek_library(Low)'
  put Low/Low.h '#pragma once' '#include <vector>'
  put Low/README.md '# Low' '' '**May depend on:** nothing of the tree; Linux.'
  put Mid/CMakeLists.txt '# vek_library(Commented DEPS Top) is not a call' 'vek_library(Mid DEPS Low QT Core)'
  put Mid/Mid.h '#pragma once' '#include "Low/Low.h"'
  put Mid/Mid.cpp '#include "Mid/Mid.h"' '#include "MidLocal.h"' '#include "moc_Mid.cpp"'
  put Mid/MidLocal.h '#pragma once'
  put Mid/README.md '# Mid' '' '**May depend on:** Low (its base),' 'Qt Core. Nothing else.'
  put Top/CMakeLists.txt 'add_subdirectory(Sub)' 'vek_library(Top DEPS Mid TopSub Low)'
  put Top/Top.h '#pragma once' '#include "Low/Low.h"' '#include "Top/Sub/Leaf.h"'
  put Top/README.md '**May depend on:** Mid, Top/Sub, Low.'
  put Top/Sub/CMakeLists.txt 'vek_library(TopSub DEPS Low)'
  put Top/Sub/Leaf.h '#pragma once' '#include "Low/Low.h"'
  put Top/Sub/README.md '**May depend on:** Low.'
  put tests/CMakeLists.txt 'add_library(TestSupport STATIC ${support_sources})' \
      'target_link_libraries(TestSupport PUBLIC Low GTest::gtest)'
  put tests/Support/Scratch.cpp '#include "Low/Low.h"'
  put tests/Mid/CMakeLists.txt 'vek_test(Mid DEPS Mid)'
  put tests/Mid/Deep/MidTest.cpp '#include "tests/Mid/Helper.h"' '#include <gtest/gtest.h>'
  put tests/Mid/Helper.h '#pragma once' '#include "Mid/Mid.h"'
  put fuzz/targets.cmake 'set(VEK_FUZZ_DEPS_mid Mid)'
  put fuzz/mid.cpp '#include "Mid/Mid.h"'
  # The program entry over Top, with its program; Side stands apart.
  put Side/CMakeLists.txt 'vek_library(Side)'
  put Side/Side.h '#pragma once'
  put Side/README.md '**May depend on:** nothing of the tree.'
  put App/CMakeLists.txt 'vek_library(ConsoleApp DEPS Top)' \
      'vek_program(app OUTPUT_NAME app SOURCES Main/main.cpp DEPS ConsoleApp)'
  put App/App.h '#pragma once' '#include "Top/Top.h"'
  put App/README.md '**May depend on:** Top.'
  put App/Main/main.cpp '#include "App/App.h"' '#include "Mid/Mid.h"'
  # The top README's layout table: every library folder (Top's row covers
  # its sub-folder).
  put README.md '# Planted' '' '## Layout' '' '| folder | library |' '|---|---|' \
      '| `Low/`, `Mid/` | `Low`, `Mid` |' '| `Top/` and its sub-folders | `Top`, `TopSub` |' \
      '| `Side/` | `Side` |' '| `App/` | `ConsoleApp` |' '' '## Tools' '' '- `Late/`: not a row of the table'
}

expect_pass() { # expect_pass NAME ROOT
  if ! out=$("$check" "$2" 2>&1); then
    echo "FAIL $1: check-deps failed on a good tree:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

expect_fault() { # expect_fault NAME ROOT TEXT: fails, and one line says TEXT
  local out status=0
  out=$("$check" "$2" 2>&1) || status=$?
  if [ "$status" -eq 0 ]; then
    echo "FAIL $1: check-deps passed"
    failures=$((failures + 1))
  elif ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: expected a line with: $3"
    echo "$out"
    failures=$((failures + 1))
  fi
}

good_tree "$work/good"
expect_pass "planted good tree" "$work/good"
expect_pass "this tree" "$source_root"

good_tree "$work/cycle"
rm -r "$work/cycle/App" # the walk starts at the first library by name
put Low/CMakeLists.txt 'vek_library(Low DEPS Top)'
expect_fault "planted cycle" "$work/cycle" "dependency cycle: Low -> Top -> Mid -> Low"

good_tree "$work/library"
put Mid/Mid.cpp '#include "Mid/Mid.h"' '#include "Top/Sub/Leaf.h"'
expect_fault "library include" "$work/library" \
  'Mid/Mid.cpp:2 includes "Top/Sub/Leaf.h" of library TopSub, which library Mid does not declare'

good_tree "$work/upward"
put Top/Sub/Leaf.h '#pragma once' '#include "Top/Top.h"'
expect_fault "sub-library includes its parent" "$work/upward" \
  'Top/Sub/Leaf.h:2 includes "Top/Top.h" of library Top, which library TopSub does not declare'

good_tree "$work/test"
put tests/Mid/Helper.h '#pragma once' '#include "Mid/Mid.h"' '#include "Top/Top.h"'
expect_fault "test helper include" "$work/test" \
  'tests/Mid/Helper.h:3 includes "Top/Top.h" of library Top, which test_Mid does not declare'

good_tree "$work/fuzz"
put fuzz/mid.cpp '#include "Top/Top.h"'
expect_fault "fuzz include" "$work/fuzz" \
  'fuzz/mid.cpp:1 includes "Top/Top.h" of library Top, which fuzz_mid does not declare'

good_tree "$work/helper"
put Mid/Mid.cpp '#include "tests/Mid/Helper.h"'
expect_fault "library includes a test helper" "$work/helper" \
  'Mid/Mid.cpp:1 includes "tests/Mid/Helper.h", which is no header of a library (in library Mid)'

good_tree "$work/entry"
put Side/CMakeLists.txt 'vek_library(Side DEPS ConsoleApp)'
expect_fault "a library depends on the program entry" "$work/entry" \
  'library Side declares ConsoleApp, the program entry: no library may depend on it'

good_tree "$work/program"
put App/Main/main.cpp '#include "App/App.h"' '#include "Side/Side.h"'
expect_fault "program include" "$work/program" \
  'App/Main/main.cpp:2 includes "Side/Side.h" of library Side, which program app does not declare'

good_tree "$work/umbrella"
put Top/CMakeLists.txt 'add_subdirectory(Sub)' 'vek_library(Top DEPS Mid TopSub)'
put Top/README.md '**May depend on:** Mid, TopSub.'
expect_fault "a library uses what it reaches only through another" "$work/umbrella" \
  'Top/Top.h:2 includes "Low/Low.h" of library Low, which library Top does not declare'

good_tree "$work/forbidden"
put Console/CMakeLists.txt 'vek_library(Cons DEPS Low)'
put Console/README.md '**May depend on:** Low.'
put Engine/CMakeLists.txt 'vek_library(Eng DEPS Side)'
put Engine/README.md '**May depend on:** Side.'
put Side/CMakeLists.txt 'vek_library(Side DEPS Cons)'
put Side/README.md '**May depend on:** Cons.'
expect_fault "the engine reaches the console" "$work/forbidden" \
  'library Eng (Engine) reaches Cons (Console): Engine/ never reaches Console/'

good_tree "$work/shell"
put XPE/Shell/CMakeLists.txt 'vek_library(Shell DEPS Low)'
put XPE/Shell/README.md '**May depend on:** Low.'
expect_fault "the shell reaches a folder off its list" "$work/shell" \
  'library Shell (XPE/Shell) reaches Low (Low): XPE/ reaches only XPE/, Platform/, Common/, Archive/, Text/, Acn/Ids/, CommandLine/KeyNames/, Controls/, Hardware/'

good_tree "$work/displays"
sed -i 's/^| `App\/` | `ConsoleApp` |$/&\n| `Console\/Displays\/` and its sub-folders | `Base`, `Grids`, `Cia`, `Lists` |/' "$tree/README.md"
put Console/Displays/Base/CMakeLists.txt 'vek_library(Base DEPS Low)'
put Console/Displays/Base/README.md '**May depend on:** Low.'
put Console/Displays/Grids/CMakeLists.txt 'vek_library(Grids DEPS Base)'
put Console/Displays/Grids/README.md '**May depend on:** Base.'
put Console/Displays/Cia/CMakeLists.txt 'vek_library(Cia DEPS Grids Base)'
put Console/Displays/Cia/README.md '**May depend on:** Grids, Base.'
put Console/Displays/Lists/CMakeLists.txt 'vek_library(Lists DEPS Base)'
put Console/Displays/Lists/README.md '**May depend on:** Base.'
expect_pass "display families reach the lower bands Base and Grids" "$work/displays"
put Console/Displays/Cia/CMakeLists.txt 'vek_library(Cia DEPS Lists)'
put Console/Displays/Cia/README.md '**May depend on:** Lists.'
expect_fault "one display family reaches another" "$work/displays" \
  'library Cia (Console/Displays/Cia) reaches Lists (Console/Displays/Lists): the libraries below Console/Displays/ never reach each other'
put Console/Displays/Cia/CMakeLists.txt 'vek_library(Cia DEPS Base)'
put Console/Displays/Cia/README.md '**May depend on:** Base.'
put Console/Displays/Grids/CMakeLists.txt 'vek_library(Grids DEPS Base Cia)'
put Console/Displays/Grids/README.md '**May depend on:** Base, Cia.'
expect_fault "a lower band reaches a family" "$work/displays" \
  'library Grids (Console/Displays/Grids) reaches Cia (Console/Displays/Cia): the libraries below Console/Displays/ never reach each other'

good_tree "$work/readme"
put Mid/README.md '# Mid' '' '**May depend on:** Low, Side.'
expect_fault "a README names a library not declared" "$work/readme" \
  'Mid/README.md: "May depend on" names Side, which Mid does not declare'
put Mid/README.md '# Mid' '' '**May depend on:** Qt Core.'
expect_fault "a README leaves a declared library out" "$work/readme" \
  'Mid/README.md: "May depend on" leaves out Low, which Mid declares'

good_tree "$work/layout"
put Late/CMakeLists.txt 'vek_library(Late DEPS Low)'
put Late/README.md '**May depend on:** Low.'
expect_fault "a library folder missing from the README's table" "$work/layout" \
  'README.md: the layout table leaves out Late/ (library Late)'
rm "$work/layout/README.md"
expect_fault "no top README" "$work/layout" 'README.md is missing'

# A seam cast back to the console class behind it: refused in a library and
# in a fuzz target, left to the tests.
good_tree "$work/seamcast"
put tests/Mid/Deep/MidTest.cpp '#include "Mid/Mid.h"' 'auto* line = dynamic_cast<CommandLineC*>(seam);'
expect_pass "a test casts a seam back" "$work/seamcast"
put Mid/Mid.cpp '#include "Mid/Mid.h"' 'const auto* m = dynamic_cast< const PatchManagerC *>(seam);'
expect_fault "a library casts a seam back" "$work/seamcast" 'Mid/Mid.cpp:2 casts a seam back to PatchManagerC'
put Mid/Mid.cpp '#include "Mid/Mid.h"'
put fuzz/mid.cpp '#include "Mid/Mid.h"' 'CommandLineC& Line() { return *static_cast<CommandLineC*>(seam); }'
expect_fault "a fuzz target casts a seam back" "$work/seamcast" 'fuzz/mid.cpp:2 casts a seam back to CommandLineC'

# A test folder that collects the libraries it links in a loop.
good_tree "$work/collected"
put tests/Top/CMakeLists.txt 'set(top_libs)' 'foreach(lib Top TopSub)' '  if(TARGET ${lib})' \
    '    list(APPEND top_libs ${lib})' '  endif()' 'endforeach()' 'vek_test(Top DEPS ${top_libs})'
put tests/Top/TopTest.cpp '#include "Top/Top.h"' '#include "Top/Sub/Leaf.h"'
expect_pass "libraries collected in a loop" "$work/collected"
put tests/Top/TopTest.cpp '#include "Top/Top.h"' '#include "Side/Side.h"'
expect_fault "a library outside the loop" "$work/collected" \
  'tests/Top/TopTest.cpp:2 includes "Side/Side.h" of library Side, which test_Top does not declare'

[ "$failures" -eq 0 ] || exit 1
echo "check-deps: all cases behave"
