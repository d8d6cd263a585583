# The game's three font files, copied from Debian font packages (scripts/font-packages.txt) and
# embedded under the names the game loads them by.
set(SPARKVALE_FONTS
  "l_10646.ttf|/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf"
  "libertyn.ttf|/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"
  "squealer.ttf|/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf"
)
