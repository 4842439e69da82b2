#!/usr/bin/env bash
# The project's private PostgreSQL server, for trying the module on a server
# and for the PostgreSQL tests (CTest's pg fixture calls it).
#
#   bash scripts/pg.sh start         starts it (creating the cluster the first
#                                    time); prints the owner's connection text
#   bash scripts/pg.sh stop          stops it
#   bash scripts/pg.sh status        exit status 0 when it runs
#   bash scripts/pg.sh url owner|user  the connection text of r01_owner or r01_user
#
# The cluster lives in build/pg (or $R01_PG_DIR): data/ holds the cluster,
# the server listens on a Unix socket in that folder and on 127.0.0.1 at the
# first free port from 54320 up (kept in port), log is its log and secrets
# (mode 600) the two roles' random passwords. Authentication is
# scram-sha-256 everywhere except the cluster's superuser, which only the
# account running the server reaches, through the socket (peer).
#
# Database r01 is owned by r01_owner: no superuser, it may create schemas,
# the trusted extension pgcrypto and roles (the host database's application
# role). r01_user may only connect to r01 (no TEMPORARY: a login that may
# create a temporary function or operator reads the planner's statistics of
# tables it may not read); what else it may do the host database grants,
# and the host database makes its session's scratch table for it.
#
# Run as root, the server runs as the system user postgres (initdb refuses
# root) and the folder is given to it. Starting is idempotent.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${R01_PG_DIR:-$root/build/pg}"
data="$dir/data"
secrets="$dir/secrets"
portfile="$dir/port"
log="$dir/log"
# The socket lives beside the cluster unless that path is too long for a
# Unix socket (107 bytes); then in a folder of its own under the temporary
# folder, named after the cluster's folder.
sockdir="$dir"
if [ "${#dir}" -gt 80 ]; then
  sockdir="$(dirname "$(mktemp -u)")/r01-pg-$(printf '%s' "$dir" | md5sum | cut -c1-12)"
fi

die() {
  echo "pg.sh: $*" >&2
  exit 1
}

bindir() {
  if command -v pg_ctl >/dev/null 2>&1 && command -v initdb >/dev/null 2>&1; then
    dirname "$(command -v pg_ctl)"
    return
  fi
  local d
  d="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -n "$d" ] || die "PostgreSQL server programs not found (Debian package postgresql)"
  echo "$d"
}
bin="$(bindir)"
psql_bin="$bin/psql"
[ -x "$psql_bin" ] || psql_bin="$(command -v psql)" || die "psql not found (Debian package postgresql-client)"

# Runs a server program as the account that owns the cluster.
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

server_user() {
  if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi
}

running() {
  [ -f "$data/PG_VERSION" ] && as_server "$bin/pg_ctl" -D "$data" status >/dev/null 2>&1
}

port_free() {
  local p="$1"
  ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && [ ! -e "$sockdir/.s.PGSQL.$p" ]
}

choose_port() {
  local p
  for p in $(seq 54320 54419); do
    if port_free "$p"; then
      echo "$p"
      return
    fi
  done
  die "no free port between 54320 and 54419"
}

secret() {
  grep "^$1=" "$secrets" | cut -d= -f2-
}

new_password() {
  head -c 24 /dev/urandom | base64 | tr -d '/+=\n' | cut -c1-24
}

# psql as the cluster's superuser on the socket; the SQL comes on standard input.
superuser_psql() {
  as_server "$psql_bin" -X -q -v ON_ERROR_STOP=1 -h "$sockdir" -p "$(cat "$portfile")" -U "$(server_user)" \
    -d "${1:-postgres}" -f -
}

create_cluster() {
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || die "the system user postgres is missing (Debian package postgresql)"
    chown postgres: "$dir"
  fi
  chmod 755 "$dir"
  rm -rf "$data"
  as_server "$bin/initdb" -D "$data" -U "$(server_user)" --encoding=UTF8 --locale=C.UTF-8 \
    --auth-local=peer --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 ||
    die "initdb failed; see $dir/initdb.log"
  as_server tee "$data/pg_hba.conf" >/dev/null <<EOF
# TYPE  DATABASE  USER              ADDRESS        METHOD
local   all       $(server_user)    peer
local   all       all                              scram-sha-256
host    all       all               127.0.0.1/32   scram-sha-256
EOF
  as_server tee -a "$data/postgresql.conf" >/dev/null <<EOF
# scripts/pg.sh
listen_addresses = '127.0.0.1'
unix_socket_directories = '$sockdir'
password_encryption = 'scram-sha-256'
max_connections = 100
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
}

create_roles() {
  if [ ! -s "$secrets" ]; then
    (
      umask 077
      printf 'r01_owner=%s\nr01_user=%s\n' "$(new_password)" "$(new_password)" >"$secrets"
    )
  fi
  chmod 600 "$secrets"
  # The passwords reach the server on standard input, never on a command line.
  superuser_psql postgres <<EOF
SELECT format('CREATE ROLE %I LOGIN', r) FROM unnest(ARRAY['r01_owner', 'r01_user']) r
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = r) \gexec
ALTER ROLE r01_owner NOSUPERUSER NOCREATEDB CREATEROLE LOGIN PASSWORD '$(secret r01_owner)';
ALTER ROLE r01_user NOSUPERUSER NOCREATEDB NOCREATEROLE LOGIN PASSWORD '$(secret r01_user)';
SELECT 'CREATE DATABASE r01 OWNER r01_owner' WHERE NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = 'r01') \gexec
REVOKE ALL ON DATABASE r01 FROM PUBLIC;
REVOKE ALL ON DATABASE r01 FROM r01_user;
GRANT CONNECT ON DATABASE r01 TO r01_user;
EOF
  superuser_psql r01 <<EOF
REVOKE ALL ON SCHEMA public FROM PUBLIC;
ALTER SCHEMA public OWNER TO r01_owner;
EOF
}

url() {
  local who="$1"
  [ -f "$secrets" ] && [ -f "$portfile" ] || die "no server in $dir: run 'bash scripts/pg.sh start' first"
  echo "host=$sockdir port=$(cat "$portfile") dbname=r01 user=$who password=$(secret "$who")"
}

start() {
  if running; then
    create_roles
    url r01_owner
    return
  fi
  [ -f "$data/PG_VERSION" ] || create_cluster
  if [ "$sockdir" != "$dir" ]; then
    mkdir -p "$sockdir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$sockdir"; fi
    chmod 755 "$sockdir"
  fi
  local port=""
  [ -f "$portfile" ] && port="$(cat "$portfile")"
  local tries=0
  while :; do
    if [ -z "$port" ] || ! port_free "$port"; then port="$(choose_port)"; fi
    echo "$port" >"$portfile"
    if as_server "$bin/pg_ctl" -D "$data" -l "$log" -w -t 60 -o "-p $port" start >/dev/null 2>&1; then break; fi
    tries=$((tries + 1))
    # Another server may have taken the port between the check and the start.
    [ "$tries" -lt 5 ] || die "the server does not start; see $log"
    port=""
  done
  create_roles
  url r01_owner
}

stop() {
  if running; then as_server "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null; fi
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) running ;;
  url)
    case "${2:-}" in
      owner) url r01_owner ;;
      user) url r01_user ;;
      *) die "usage: pg.sh url owner|user" ;;
    esac
    ;;
  *) die "usage: pg.sh start|stop|status|url owner|user" ;;
esac
