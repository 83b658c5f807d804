rule check version 2.0.0
Given I have a 'string' named 'good'
Given I have a 'string' named 'quoted'
Given I have a 'string' named 'long_local'
Given I have a 'string' named 'long_domain'
Given I have a 'string' named 'local63'
Given I have a 'string' named 'dot_domain'
Given I have a 'string' named 'quote'
Given I have a 'string' named 'at_local'
Given I have a 'string' named 'no_tld'
Given I have a 'string' named 'domain_dots'
Given I have a 'string' named 'local_dots'
Given I have a 'string' named 'no_at'
Given I have a 'string' named 'ends_at'
Given I have a 'string array' named 'list'
Given I have a 'string array' named 'badlist'
If I verify 'good' is a email
Then print string 'good'
EndIf
If I verify 'quoted' is a email
Then print string 'quoted'
EndIf
If I verify 'list' contains a list of emails
Then print string 'list'
EndIf
If I verify 'badlist' contains a list of emails
Then print string 'never'
EndIf
If I verify 'no_tld' is a email
Then print string 'never'
EndIf
If I verify 'local_dots' is a email
Then print string 'never'
EndIf
