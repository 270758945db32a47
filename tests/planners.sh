#!/bin/sh
# The users of a shared workstation, for the tests that act as them:
# zzplanner1 and zzplanner2 in the group zzplanners (the planners who share
# the settings), zzoutsider in no such group. `setup` makes them (again, if a
# run broke off), `cleanup` removes them. Only root can; other users' runs
# skip those tests.
set -eu
[ "$(id -u)" -eq 0 ] || exit 0
case "${1:-}" in
  setup)
    getent group zzplanners >/dev/null || groupadd zzplanners
    for user in zzplanner1 zzplanner2 zzoutsider; do
      getent passwd "$user" >/dev/null || useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
    done
    usermod -a -G zzplanners zzplanner1
    usermod -a -G zzplanners zzplanner2
    ;;
  cleanup)
    for user in zzplanner1 zzplanner2 zzoutsider; do
      ! getent passwd "$user" >/dev/null || userdel "$user"
    done
    ! getent group zzplanners >/dev/null || groupdel zzplanners
    ;;
  *) echo "usage: $0 setup|cleanup" >&2; exit 64 ;;
esac
