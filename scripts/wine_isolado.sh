# Sourced by the scripts that run the Windows build under Wine, with a fresh
# temporary folder as $1: the Wine prefix goes there, and so do HOME and the XDG
# folders. Wine's first boot writes menus, file types and desktop folders into
# the user's folders and links the prefix's Desktop and Documents to HOME;
# with these pointed inside $1 and the menu builder off, nothing reaches the
# real ones. Wine and whatever it starts run through "${wine_fixo[@]}".
wine_isolado=$1
export HOME="$wine_isolado/casa" XDG_CONFIG_HOME="$wine_isolado/casa/.config"
export XDG_DATA_HOME="$wine_isolado/casa/.local/share" XDG_CACHE_HOME="$wine_isolado/casa/.cache"
export WINEPREFIX="$wine_isolado/prefixo" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME" "$WINEPREFIX"
# Debian's wine64 comes without Wine's preloader, which keeps the fixed addresses
# a Windows process needs free before the system's loader maps anything. Without
# it the kernel's randomly placed heap of the Wine loader now and then covers the
# shared user data page at 0x7ffe0000, and that process ends at once with status
# 1, silent under WINEDEBUG=-all (about one start in 3000). With placement
# randomisation off, inherited by every process Wine starts, the heap lies right
# past the loader, well below that page.
wine_fixo=(setarch -R)
