$fine = true
