#!/usr/bin/env bash
# pxr-admin on a PostgreSQL server reached through ODBC: a database of its own on the
# throwaway server of the tests (PXR_PG_DIR), loaded with the demo data; a logon without
# the writers' role may only read, one with it imports, builds tabs and validates, and a
# tabs build whose last write fails leaves the tabs as they were.
#   on_postgres.sh PXR_ADMIN PXR_DEMO_DB
set -euo pipefail
admin=$1 demo_db=$2
. "$PXR_PG_DIR/env"
port=$(cat "$PXR_PG_DIR/port")
db=pxr_admin_$$
work=$(mktemp -d)
sql() { psql -X -q -v ON_ERROR_STOP=1 "host=$PXR_PG_DIR port=$port user=pxr_admin dbname=${2:-$db}" -c "$1"; }
cleanup() {
  sql "drop database if exists $db" pxr >/dev/null 2>&1 || true
  sql "drop role if exists $db" pxr >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

sql "create database $db" pxr
"$demo_db" --postgres "host=$PXR_PG_DIR port=$port user=pxr_admin dbname=$db" >/dev/null
source="Driver=PXR PostgreSQL;Servername=$PXR_PG_DIR;Port=$port;Database=$db;UseServerSidePrepare=1;ByteaAsLongVarBinary=1"
reader="demo/demo@odbc:$source"
writer="$db/segredo@odbc:$source"
sql "create role $db login password 'segredo' in role pxr_administradores"

# Reading needs no more than the controls' role; writing is refused with the server's message.
"$admin" --logon "$reader" list | grep -q "Resultado Gerencial" || fail "list"
if "$admin" --logon "$reader" tabs build 101 --month 1 --year 2009 2>"$work/err"; then fail "a reader wrote"; fi
grep -q "permission denied" "$work/err" || fail "no permission message: $(cat "$work/err")"

# Export, import under a new identifier, the same custom formulas and filters.
"$admin" --logon "$writer" export 101 "$work/r.xls" --month 3 --year 2008 >/dev/null
"$admin" --logon "$writer" --json import "$work/r.xls" --title "Cópia no servidor" --group 1 >"$work/import.json"
id=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["id"])' "$work/import.json")
"$admin" --logon "$writer" --json show 101 >"$work/a.json"
"$admin" --logon "$writer" --json show "$id" >"$work/b.json"
python3 - "$work/a.json" "$work/b.json" <<'PY' || fail "show differs"
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
for key in ("filters", "groups", "columns", "custom_formulas"):
    assert a[key] == b[key], key
PY

# Tabs: built, replaced on a second build, left as they were when the last write fails.
"$admin" --logon "$writer" tabs build 101 --month 1 --year 2009 2>/dev/null >/dev/null
"$admin" --logon "$writer" tabs build 101 --month 1 --year 2009 2>/dev/null >/dev/null
n=$(psql -X -At "host=$PXR_PG_DIR port=$port user=pxr_admin dbname=$db" -c \
  "select count(*) from zgp.\"v\$planilha_abas\" where planilha_id = 101 and ano = 2009")
[ "$n" = 13 ] || fail "13 tabs expected, found $n"
sql "update zgp.\"v\$planilha_abas\" set planilha_valores = '\\x00' where planilha_id = 101 and ano = 2009"
sql "create function zgp.falha() returns trigger language plpgsql as \$\$ begin
       if new.cod_centro_custo = 303 then raise exception 'falha simulada na última gravação'; end if;
       return new; end \$\$"
sql "create trigger falha before insert or update on zgp.\"v\$planilha_abas\" for each row execute function zgp.falha()"
if "$admin" --logon "$writer" tabs build 101 --month 1 --year 2009 2>"$work/err" >/dev/null; then fail "no failure"; fi
grep -q "falha simulada" "$work/err" || fail "no failure message: $(cat "$work/err")"
n=$(psql -X -At "host=$PXR_PG_DIR port=$port user=pxr_admin dbname=$db" -c \
  "select count(*) from zgp.\"v\$planilha_abas\" where planilha_id = 101 and ano = 2009 and planilha_valores = '\\x00'")
[ "$n" = 13 ] || fail "the tabs changed: $n left as they were"

# validate: the copy is sound; the 13 tabs just spoilt are found.
"$admin" --logon "$writer" validate "$id" 103 --month 3 --year 2008 2>/dev/null | tail -n 1 | grep -q "all sound" ||
  fail "validate"
if "$admin" --logon "$writer" validate 101 --month 3 --year 2008 >"$work/validate" 2>/dev/null; then
  fail "the spoilt tabs were not found"
fi
[ "$(grep -c "load error" "$work/validate")" = 13 ] || fail "13 unreadable tabs expected: $(cat "$work/validate")"
echo "pxr-admin on PostgreSQL: passed"
