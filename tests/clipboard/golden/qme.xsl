<?xml version="1.0" ?>
<xsl:stylesheet xmlns:xsl="http://www.w3.org/TR/WD-xsl">
   <xsl:template match="/">
       <html>
           <head>
               <title>QME Debug Info</title>
           </head>
           <script language="JavaScript">
               function StripExplorer()
               {
                   //self.resizeTo(400, 700);
               }
           </script>
           <body onload="StripExplorer()">
               <xsl:apply-templates select="//body"/>
                   </body>
       </html>
   </xsl:template>
   <xsl:template match="body">
       <xsl:apply-templates select="//definition"/>
   </xsl:template>
   <xsl:template match="definition">
       <xsl:apply-templates select="//field"/>
       <xsl:apply-templates select="//group"/>
   </xsl:template>
   <xsl:template match="field">
       <h2>Field Information</h2>
       <xsl:apply-templates select="//fieldprops"/>
   </xsl:template>
   <xsl:template match="group">
       <h2>Group Information</h2>
       <xsl:apply-templates select="//groupprops"/>
   </xsl:template>
   <xsl:template match="fieldprops">
       <h3>Calculated properties</h3>
       <table border="0" width="100%">
           <tr>
               <td width="70%" align="left"><b>Field X position</b></td><td width="30%" align="left"><xsl:value-of select="ifieldxpos"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field Y position</b></td><td width="30%" align="left"><xsl:value-of select="ifieldypos"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label X Position</b></td><td width="30%" align="left"><xsl:value-of select="nlabelxpos"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field end position</b></td><td width="30%" align="left"><xsl:value-of select="nfieldendpos"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Column Id</b></td><td width="30%" align="left"><xsl:value-of select="icolumnid"/></td>
           </tr>
       </table>
       <h3>Other properties</h3>
       <table border="0" width="100%">
           <tr>
               <td width="70%" align="left"><b>Omod Number</b></td><td width="30%" align="left"><xsl:value-of select="nomod"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Fieldname</b></td><td width="30%" align="left"><xsl:value-of select="sfieldname"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Element</b></td><td width="30%" align="left"><xsl:value-of select="ielement"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Group</b></td><td width="30%" align="left"><xsl:value-of select="grpi"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Parent Field</b></td><td width="30%" align="left"><xsl:value-of select="lparentfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Child Field</b></td><td width="30%" align="left"><xsl:value-of select="lchildfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Next Field</b></td><td width="30%" align="left"><xsl:value-of select="lnextfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Domain (cpac cdom)</b></td><td width="30%" align="left"><xsl:value-of select="sdomainpackage"/><xsl:value-of select="sdomaincode"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field Type</b></td><td width="30%" align="left"><xsl:value-of select="lfieldtype"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Is TableField</b></td><td width="30%" align="left"><xsl:value-of select="bistablefield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Is Multicurrency</b></td><td width="30%" align="left"><xsl:value-of select="bmulticurrency"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Labelcode</b></td><td width="30%" align="left"><xsl:value-of select="slabelcode"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label desc. SO</b></td><td width="30%" align="left"><xsl:value-of select="slabeldescso"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label desc. MO</b></td><td width="30%" align="left"><xsl:value-of select="slabeldescmo"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label Position</b></td><td width="30%" align="left"><xsl:value-of select="llabelposition"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label Length SO</b></td><td width="30%" align="left"><xsl:value-of select="ilabellengthso"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label Length MO</b></td><td width="30%" align="left"><xsl:value-of select="ilabellengthmo"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label Height SO</b></td><td width="30%" align="left"><xsl:value-of select="ilabelheightso"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Label Height MO</b></td><td width="30%" align="left"><xsl:value-of select="ilabelheightmo"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Display Format</b></td><td width="30%" align="left"><xsl:value-of select="sdisplayformat"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Link Display Format to Domain</b></td><td width="30%" align="left"><xsl:value-of select="blinkdisplformattodomain"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Max Input Length</b></td><td width="30%" align="left"><xsl:value-of select="imaxinplen"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Link Max Input Length to Domain</b></td><td width="30%" align="left"><xsl:value-of select="blinkmaxinplentodomain"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Max Display Length</b></td><td width="30%" align="left"><xsl:value-of select="imaxdisplen"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Link Max Display Length to Domain</b></td><td width="30%" align="left"><xsl:value-of select="blinkmaxdisplentodomain"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field Length</b></td><td width="30%" align="left"><xsl:value-of select="ifieldlenght"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field Height</b></td><td width="30%" align="left"><xsl:value-of select="ifieldheight"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Data Alignment</b></td><td width="30%" align="left"><xsl:value-of select="idataali"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Start Position of String</b></td><td width="30%" align="left"><xsl:value-of select="istartposofstring"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Has Initial Value</b></td><td width="30%" align="left"><xsl:value-of select="bdefault"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Default Value (Form)</b></td><td width="30%" align="left"><xsl:value-of select="sdefaultvalue"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Table Default</b></td><td width="30%" align="left"><xsl:value-of select="stabledefault"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Table Field mandatory</b></td><td width="30%" align="left"><xsl:value-of select="btablemandatory"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Is Mandatory Input</b></td><td width="30%" align="left"><xsl:value-of select="bmandatoryinput"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Message Code</b></td><td width="30%" align="left"><xsl:value-of select="smessage"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Echo Field</b></td><td width="30%" align="left"><xsl:value-of select="bechofield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Language/Gen.Unit Expression</b></td><td width="30%" align="left"><xsl:value-of select="slanguageunitexpression"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Type of Zoom</b></td><td width="30%" align="left"><xsl:value-of select="nzoomfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Table Field is Checked</b></td><td width="30%" align="left"><xsl:value-of select="btablefieldchecked"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Reference Field</b></td><td width="30%" align="left"><xsl:value-of select="btableref"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field Synchronized (Page mode)</b></td><td width="30%" align="left"><xsl:value-of select="bsyncfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Input/Reference Expression</b></td><td width="30%" align="left"><xsl:value-of select="sinprefexpr"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Child field(s) behind</b></td><td width="30%" align="left"><xsl:value-of select="bimmediatebehind"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field in SO</b></td><td width="30%" align="left"><xsl:value-of select="bfieldinsingleocc"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field in MO</b></td><td width="30%" align="left"><xsl:value-of select="bfieldinmultiocc"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Field in Grid</b></td><td width="30%" align="left"><xsl:value-of select="bingrid"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Occ independent Viewfield</b></td><td width="30%" align="left"><xsl:value-of select="boccindependentviewfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Dependent</b></td><td width="30%" align="left"><xsl:value-of select="bdependent"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Is View Field</b></td><td width="30%" align="left"><xsl:value-of select="bisviewfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Docu Available</b></td><td width="30%" align="left"><xsl:value-of select="bdocuavailable"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Checked for docu</b></td><td width="30%" align="left"><xsl:value-of select="bdocuchecked"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Yes Value</b></td><td width="30%" align="left"><xsl:value-of select="iyesvalue"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Linked to constant</b></td><td width="30%" align="left"><xsl:value-of select="ilinkedconst"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Search with description field</b></td><td width="30%" align="left"><xsl:value-of select="ssearchfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Icon Name</b></td><td width="30%" align="left"><xsl:value-of select="siconname"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Zoom index</b></td><td width="30%" align="left"><xsl:value-of select="izoomindex"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Control type</b></td><td width="30%" align="left"><xsl:value-of select="lcontrol"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Auto enable child fields</b></td><td width="30%" align="left"><xsl:value-of select="bautoenable"/></td>
           </tr>
       </table>
   </xsl:template>
   <xsl:template match="groupprops">
       <table border="0" width="100%">
           <tr>
               <td width="70%" align="left"><b>Group number</b></td><td width="30%" align="left"><xsl:value-of select="grpi"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Parent group</b></td><td width="30%" align="left"><xsl:value-of select="lparentgroup"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Previous group</b></td><td width="30%" align="left"><xsl:value-of select="lpreviousgroup"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Next group</b></td><td width="30%" align="left"><xsl:value-of select="lnextgroup"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Child group</b></td><td width="30%" align="left"><xsl:value-of select="lchildgroup"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>First field in group</b></td><td width="30%" align="left"><xsl:value-of select="lfirstfield"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Alignment group</b></td><td width="30%" align="left"><xsl:value-of select="lalignmentgroupid"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Virtual group</b></td><td width="30%" align="left"><xsl:value-of select="bvirtualgroup"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Subgroups beside each other</b></td><td width="30%" align="left"><xsl:value-of select="igroupwidth"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Beside other group</b></td><td width="30%" align="left"><xsl:value-of select="bplacebeside"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Labelcode</b></td><td width="30%" align="left"><xsl:value-of select="slabelcode"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Show groupbox</b></td><td width="30%" align="left"><xsl:value-of select="bshowgroupbox"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Group in single occ</b></td><td width="30%" align="left"><xsl:value-of select="bgroupinsingleocc"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Group in multi occ</b></td><td width="30%" align="left"><xsl:value-of select="bgroupinmultiocc"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Checkboxes only</b></td><td width="30%" align="left"><xsl:value-of select="bcheckboxesonly"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Subgroups on new page Details</b></td><td width="30%" align="left"><xsl:value-of select="bnewpage"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Subgroups on new page Overview</b></td><td width="30%" align="left"><xsl:value-of select="bnewpagemo"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>First checkbox on groupbox</b></td><td width="30%" align="left"><xsl:value-of select="bcheckongroupbox"/></td>
           </tr>
           <tr>
               <td width="70%" align="left"><b>Repeating group</b></td><td width="30%" align="left"><xsl:value-of select="brepeatinggroup"/></td>
           </tr>
       </table>
   </xsl:template>
</xsl:stylesheet>
