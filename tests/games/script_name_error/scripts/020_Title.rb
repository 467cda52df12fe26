# The title script.
check($setup_done, 'the scripts run in order')

def title_screen
  :title
end

title_screen


# line 11 follows
zzqx_unknown_name
