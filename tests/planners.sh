#!/bin/sh
# The users of a shared workstation, for the tests that act as them:
# zzplanner1, zzplanner2 and zzplanner3 in the group zzplanners (the planners
# who share the settings), zzplanner1 and zzplanner2 also in the group zzteam
# (a team that shares a folder of toolboxes), zzoutsider in no such group.
# `setup` makes them (again, if a run broke off), `cleanup` removes them. Only
# root can; other users' runs skip those tests.
set -eu
[ "$(id -u)" -eq 0 ] || exit 0
case "${1:-}" in
  setup)
    for group in zzplanners zzteam; do
      getent group "$group" >/dev/null || groupadd "$group"
    done
    for user in zzplanner1 zzplanner2 zzplanner3 zzoutsider; do
      # A home of their own, as planners have: their journals and unsaved work live there.
      getent passwd "$user" >/dev/null || useradd --create-home --home-dir "/home/$user" --shell /usr/sbin/nologin "$user"
    done
    usermod -a -G zzplanners,zzteam zzplanner1
    usermod -a -G zzplanners,zzteam zzplanner2
    usermod -a -G zzplanners zzplanner3
    ;;
  cleanup)
    for user in zzplanner1 zzplanner2 zzplanner3 zzoutsider; do
      ! getent passwd "$user" >/dev/null || userdel --remove "$user" 2>/dev/null
    done
    for group in zzteam zzplanners; do
      ! getent group "$group" >/dev/null || groupdel "$group"
    done
    ;;
  *) echo "usage: $0 setup|cleanup" >&2; exit 64 ;;
esac
