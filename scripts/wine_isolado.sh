# Sourced by the scripts that run the Windows build under Wine, with a fresh
# temporary folder as $1: the Wine prefix goes there, and so do HOME and the XDG
# folders. Wine's first boot writes menus, file types and desktop folders into
# the user's folders and links the prefix's Desktop and Documents to HOME;
# with these pointed inside $1 and the menu builder off, nothing reaches the
# real ones.
wine_isolado=$1
export HOME="$wine_isolado/casa" XDG_CONFIG_HOME="$wine_isolado/casa/.config"
export XDG_DATA_HOME="$wine_isolado/casa/.local/share" XDG_CACHE_HOME="$wine_isolado/casa/.cache"
export WINEPREFIX="$wine_isolado/prefixo" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME" "$WINEPREFIX"
