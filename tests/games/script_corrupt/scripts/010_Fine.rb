puts "fine ran"
